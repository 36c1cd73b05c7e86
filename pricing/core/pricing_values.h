#pragma once
// Values the pricing dialogs hand to their callers.

// The quantity answered in the applied-quantity prompt (0 at start).
extern double AppliedQty;
// PCODE3 of the specification being worked on (0 at start).
extern int CurrentSpecCode;
