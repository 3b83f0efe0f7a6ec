// Whether the user can take hold of a window by its title bar, to drag it.
#pragma once

// A screen's work area (the screen less the desktop's panels), in pixels.
struct TWorkArea {
    int Left, Top, Width, Height;
};

// Whether a window with these outer left, top and width can be taken hold of
// by its title bar on the area: a piece of its title bar (the window's top
// 20 pixels) lies on the area that is a grip wide and deep. So a window that
// stands a few pixels over an edge of the screen, as one put against the edge
// can be stored, can still be dragged back.
bool TitleBarOnWorkArea(int Left, int Top, int Width, const TWorkArea &Area);
