/*
 * Defines the single instances of the shared values with their starting states.
 */
#include "program_values.h"

int32_t DlgTag = 0;
bool InsertMode = false;
QString BaseDbPath;
int32_t PriceKind = 0;
uint8_t CaptionAdjust = 0;
bool LanMode = false;
QString ServerIp;
bool LocalBaseStandsIn = false;
