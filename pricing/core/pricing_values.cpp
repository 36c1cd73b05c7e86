/*
 * Gives the two shared pricing values their storage and starting value.
 */
#include "pricing_values.h"

double AppliedQty = 0;
int CurrentSpecCode = 0;
