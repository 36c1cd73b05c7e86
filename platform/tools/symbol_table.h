#pragma once
// The characters the special-character tool offers, in groups. Every one of
// them is a character of code page 949, so whatever the user picks can be
// stored in a document record.

#include <QList>
#include <QString>
#include <QStringList>

struct SymbolGroup {
    QString title;
    QStringList symbols; // one character each
};

QList<SymbolGroup> SymbolGroups();
