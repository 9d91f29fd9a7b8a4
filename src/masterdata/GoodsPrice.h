#pragma once

#include <QString>

// The unit price of a goods row as it is written into a statement, bare: the text as typed
// (without surrounding blanks, trailing zeros kept) when it is a plain non-negative decimal
// number, otherwise "0". Text, a thousands comma, a negative number, an empty field, infinity
// and anything else that is not such a number become "0", so the result is always a number
// literal of the statement language.
QString NormalisePrice(const QString &typed);
