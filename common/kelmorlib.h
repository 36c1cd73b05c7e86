#pragma once
// The utility library in one include: text helpers, system queries, money and
// number texts, quantity formulas and amounts in words.

#include "amount_words.h"
#include "formula.h"
#include "money_text.h"
#include "system_info.h"
#include "text_helpers.h"
