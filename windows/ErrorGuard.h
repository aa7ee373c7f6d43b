#pragma once

#include "windows/Prompts.h"

#include <exception>
#include <utility>

namespace orvane {

/// Shows a failure in the general error box; Cancel there ends the program.
void reportFailure(QWidget* parent, Prompts& prompts, const QString& text) noexcept;

/// Runs a handler's body so that no exception crosses Qt's event dispatch:
/// a failure ends the body and reaches the general error box. True when the
/// body ran to its end.
template <class Body>
bool guarded(QWidget* parent, Prompts& prompts, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& failure) {
        reportFailure(parent, prompts, QString::fromUtf8(failure.what()));
    } catch (...) {
        reportFailure(parent, prompts, QStringLiteral("Unknown failure"));
    }
    return false;
}

} // namespace orvane
