#include <cstdio>

int main()
{
    std::puts("Ralvesto: the window is not built yet.");
    return 0;
}
