// Resource identifiers of TyvoTodoList.exe, shared by the .rc file and the code that loads them.
#pragma once

#define IDI_MAINICON 1

// Every picture below is also drawn for 125, 150 and 200 % display scale, under its identifier plus
// 1000, 2000 and 3000 (winui::PictureResource picks the one for a window's DPI), and for the dark
// theme under its identifier plus 5000, 6000, 7000 and 8000.

// Toolbar pictures, 20 x 20, magenta (255, 0, 255) marks the transparent pixels.
#define IDB_NEWBTN 101
#define IDB_NEWSUBBTN 102
#define IDB_EDITBTN 103
#define IDB_DELBTN 104
#define IDB_UNDOBTN 105
#define IDB_UPBTN 106
#define IDB_DOWNBTN 107
#define IDB_LEFTBTN 108
#define IDB_RIGHTBTN 109
#define IDB_OPTIONSBTN 110

// Pictures of the preferences' Save / Load buttons, 16 x 16, magenta transparent.
#define IDB_SAVEPREFS 121
#define IDB_LOADPREFS 122
#define IDB_RESETPREFS 123

// The about box's picture, 108 x 125.
#define IDB_ABOUT 111
