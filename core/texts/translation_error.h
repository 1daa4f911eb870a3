#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace Glintpane {

// A failure of the texts machinery: a language file that does not parse, or a
// language whose texts cannot be loaded.
class TranslationError : public std::runtime_error
{
public:
    explicit TranslationError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace Glintpane
