#include "support/fake_language_operations.h"

namespace {

QCoro::Task<void> recordCall(FakeLanguageOperations *self, QString call)
{
    if (self->beforeEach)
        self->beforeEach();
    self->calls.append(call);
    co_return;
}

} // namespace

LanguageOperations FakeLanguageOperations::operations()
{
    return LanguageOperations{
        [this](QString tag) { return recordCall(this, QStringLiteral("fromTag: ") + tag); },
        [this](AppLocale locale) {
            return recordCall(this, QStringLiteral("appLocale: ") + languageTag(locale));
        },
        [this]() { return recordCall(this, QStringLiteral("device")); },
    };
}
