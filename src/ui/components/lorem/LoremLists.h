#pragma once

#include <QStringList>

namespace components {

// The fixed lists the placeholder text generator draws from. Each is built once, on first use, and never
// changes afterwards, so it may be read from any thread.
namespace lorem {

const QStringList &words();
const QStringList &firstNames();
const QStringList &lastNames();
const QStringList &emailDomains();
const QStringList &emailDelimiters();
const QStringList &webSchemes();
const QStringList &webDomains();

}  // namespace lorem

}  // namespace components
