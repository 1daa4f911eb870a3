#pragma once

#include "core/texts/language_units.h"

#include <QByteArray>
#include <QMap>

#include <set>

using namespace Glintpane;

// Language units served from memory. A held unit stays loading until release(), so
// a test can act while a language's table is still on its way. A language without a
// unit fails to load.
class FakeLanguageUnits : public LanguageUnits
{
    Q_OBJECT

public:
    using LanguageUnits::LanguageUnits;

    void setUnit(AppLocale locale, const QByteArray &json) { m_units.insert(locale, json); }
    void hold(AppLocale locale) { m_held.insert(locale); }
    void release(AppLocale locale);
    int fetchCount(AppLocale locale) const { return m_fetches.value(locale); }

Q_SIGNALS:
    void released();

protected:
    QCoro::Task<QByteArray> fetch(AppLocale locale) override;

private:
    QMap<AppLocale, QByteArray> m_units;
    QMap<AppLocale, int> m_fetches;
    std::set<AppLocale> m_held;
};
