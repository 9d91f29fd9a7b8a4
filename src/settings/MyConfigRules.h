#pragma once

#include <QString>

// The idle minutes a text in "离开锁定时间：" stands for: a whole number of 0 or more, and 0
// for anything else ("-5", "abc", empty).
int IdleMinutesOf(const QString &text);

// Writes the three personal settings on the logged-in operator's own aa_staff row and, when
// that worked, into IdleMinutes, PrintPreview and DefaultPrint. False (nothing changed,
// neither in the database nor in memory) when the update failed.
bool SaveMyConfig(int idleMinutes, bool printPreview, bool defaultPrint);
