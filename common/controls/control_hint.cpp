/*
 * Splits a hint at its first bar: "a|b|c" gives "a" and "b|c".
 */
#include "control_hint.h"

#include <QWidget>

void SetHint(QWidget *control, const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    control->setToolTip(bar < 0 ? hint : hint.left(bar));
    control->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}
