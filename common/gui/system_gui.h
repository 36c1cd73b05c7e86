#pragma once
// System questions that need the window system or the printer system.

// True when the system names a default printer.
bool PrinterInstalled();
// True when the primary screen is wider (taller) than `pixels`.
bool ScreenWiderThan(int pixels);
bool ScreenTallerThan(int pixels);
