#pragma once

#include "vault/entry.h"

#include <QString>

// What the vault file can carry. The format has no escaping: a field is stored as its
// Windows-1252 bytes, and the fields of an entry are joined with "|||". Each function returns an
// empty string when the text can be stored, otherwise a sentence for the user that names the
// field and says why it cannot.
namespace VaultText {

inline constexpr QStringView Separator = u"|||";

// Any line of the file: every character needs a code-page byte, and none may be U+008D, whose
// ciphered byte is a CR that would end the line.
QString lineProblem(const QString &fieldName, const QString &text);

// A new master password, the vault's first line: at least MinimumMasterPassword characters, the
// line rules, and not beginning with the characters whose ciphered bytes are a sealed vault's
// magic (the file would look sealed).
inline constexpr qsizetype MinimumMasterPassword = 4;
QString masterPasswordProblem(const QString &password);

// A field of an entry line. Besides the line rules, the field may not contain the separator, and
// the user name and the password may not end in '|', which would merge with the separator after
// them when the line is read back.
QString recordFieldProblem(const QString &fieldName, const QString &text, bool isLastField);

// The first problem among the fields of an entry.
QString entryProblem(const Entry &entry);

} // namespace VaultText
