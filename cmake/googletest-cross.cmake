# GoogleTest and GoogleMock built from Debian's source package with the cross
# compiler. Their own build names them as find_package(GTest) does on Linux:
# GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main.
#   include(cmake/googletest-cross.cmake)
set(RALVESTO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${RALVESTO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Their warnings are not ours to fix.
foreach(lib gtest gtest_main gmock gmock_main)
    target_compile_options(${lib} PRIVATE -w)
endforeach()
