#pragma once

#include <QString>

#include <optional>

// The idle minutes a text in "离开锁定时间：" stands for: a whole number of 0 or more, and 0
// for anything else ("-5", "abc", empty).
int IdleMinutesOf(const QString &text);

// The idle minutes "保存(&S)" stores for a text taken as typed (Enter saves without leaving the
// box): a whole number from 0 to 2147483647. Nothing for any other text, with the conversion
// error the operator reads in reason ("abc", "5分钟", "99999999999", "-5").
std::optional<int> IdleMinutesToSave(const QString &text, QString &reason);

// Writes the three personal settings on the logged-in operator's own aa_staff row and, when
// that worked, into IdleMinutes, PrintPreview and DefaultPrint. False (nothing changed,
// neither in the database nor in memory) when the update failed; LastStatementFailure() says why.
bool SaveMyConfig(int idleMinutes, bool printPreview, bool defaultPrint);
