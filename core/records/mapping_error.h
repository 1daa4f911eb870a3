#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace Glintpane {

// The failure of a record's decoding, or of encoding a value that has no JSON form.
// Its text names the step, the path of the field and the cause:
//   "decode of FavoriteDevice.port failed: expected an integer, got a boolean"
class MappingError : public std::runtime_error
{
public:
    enum class Step { decode, encode };

    MappingError(Step step, QString cause, QStringList path = {});

    Step step() const { return m_step; }
    const QString &cause() const { return m_cause; }
    // Record name, then keys; map keys and list indexes as they appear ("files.f1.size", "items[2]").
    QString path() const;
    QString text() const;

    // The same failure seen one level further out, under a key or a record name.
    MappingError under(const QString &segment) const;
    MappingError underIndex(qsizetype index) const;

private:
    Step m_step;
    QString m_cause;
    QStringList m_path;
};

} // namespace Glintpane
