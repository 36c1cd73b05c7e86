#pragma once
// The forms name the Korean system fonts ("굴림", "바탕", ...), which a Linux
// desktop does not have; without a substitute the fontconfig fallback draws
// their digits and Latin letters in a wide Latin font. The Nanum fonts are the
// ones the program is installed with, and are close in metrics.

// Makes every font the forms name resolve to its Nanum counterpart.
void UseProgramFonts();
