// The application title: the short product name that every message box without a
// caption of its own shows.
#pragma once

#include <QString>

namespace tessaline {

inline constexpr char kProductName[] = "Tessaline";

// Cuts productName at its last space, and again while the result is longer than 40
// characters. A name without a space is kept whole.
QString ShortApplicationTitle(const QString& productName);

// Works out the title from the product name and keeps it for ApplicationTitle().
void SetApplicationTitle();

// The title set by SetApplicationTitle (the product name before that).
QString ApplicationTitle();

}  // namespace tessaline
