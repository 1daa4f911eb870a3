#pragma once

#include "core/texts/text_entry.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class QJsonObject;

namespace Glintpane {

// The texts of one language file, by dotted path of sections and key
// ("gallery.viewer.zoomIn", "appName").
//
// The file is one JSON object. A key holds a text ("Paired with {name}"), a list of
// texts (["Android", ...]), a plural text (an object whose keys are all forms:
// {"one": "{n} file selected", "other": "{n} files selected"}), or a section (any
// other object, holding keys of its own).
class TextTable
{
public:
    // Throws TranslationError naming the path and the problem.
    static TextTable fromJson(const QByteArray &json);

    const TextEntry *find(const QString &path) const;
    const QMap<QString, TextEntry> &entries() const { return m_entries; }

private:
    void read(const QJsonObject &section, const QString &prefix);

    QMap<QString, TextEntry> m_entries;
};

} // namespace Glintpane
