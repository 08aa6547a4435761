#pragma once

// Pins what the program reads from the desktop session so tests give the
// same results everywhere: an English locale, UTC, and the offscreen Qt
// platform. Call before the QApplication is created.
void pinTestEnvironment();
