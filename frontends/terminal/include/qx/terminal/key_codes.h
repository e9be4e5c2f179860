// The numbers a terminal's special keys come as: ncurses' own, given here as ncurses defines
// them, so that the key decoder builds where ncurses is not (the host's script runner on
// Windows) and needs no curses library where it is.
#pragma once

#ifndef KEY_DOWN
#define KEY_DOWN	0402
#define KEY_UP		0403
#define KEY_LEFT	0404
#define KEY_RIGHT	0405
#define KEY_HOME	0406
#define KEY_BACKSPACE	0407
#define KEY_F0		0410
#define KEY_F(n)	(KEY_F0+(n))
#define KEY_DC		0512
#define KEY_IC		0513
#define KEY_NPAGE	0522
#define KEY_PPAGE	0523
#define KEY_ENTER	0527
#define KEY_BTAB	0541
#define KEY_END		0550
#define KEY_MOUSE	0631
#define KEY_RESIZE	0632
#endif
