/*
 * Keeps the one set of openers, built on first use.
 */
#include "window_openers.h"

Openers &openers()
{
    static Openers o;
    return o;
}
