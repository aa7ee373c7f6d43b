#pragma once

#include "windows/Prompts.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace orvane::test {

/// Answers every question without a person and records what was asked.
class TestPrompts final : public Prompts {
public:
    struct Shown {
        QString kind; ///< "inform", "confirm", "failure", "open" or "save"
        QString caption;
        QString text;
    };

    QList<Shown> shown;
    std::deque<bool> confirmAnswers; ///< next answers to confirm(); Yes when empty
    bool carryOnAfterFailure = true;
    std::deque<QString> fileAnswers;   ///< next file names; empty means cancelled
    std::deque<QString> filterAnswers; ///< the filters chosen with them; the first one when none is left
    QList<FileDialogRequest> fileRequests;

    void inform(QWidget*, const QString& caption, const QString& text) override
    {
        shown.append({QStringLiteral("inform"), caption, text});
    }
    bool confirm(QWidget*, const QString& caption, const QString& text) override
    {
        shown.append({QStringLiteral("confirm"), caption, text});
        if (confirmAnswers.empty())
            return true;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    bool reportFailure(QWidget*, const QString& text) override
    {
        shown.append({QStringLiteral("failure"), QString(), text});
        return carryOnAfterFailure;
    }
    QString openFile(QWidget*, const FileDialogRequest& request) override
    {
        return nextFile(QStringLiteral("open"), request);
    }
    QString saveFile(QWidget*, const FileDialogRequest& request) override
    {
        return nextFile(QStringLiteral("save"), request);
    }

    /// The failures shown so far.
    QStringList failures() const
    {
        QStringList texts;
        for (const Shown& s : shown)
            if (s.kind == QLatin1String("failure"))
                texts << s.text;
        return texts;
    }

private:
    QString nextFile(const QString& kind, const FileDialogRequest& request)
    {
        fileRequests.append(request);
        shown.append({kind, request.title, request.filter});
        if (request.chosenFilter) {
            *request.chosenFilter = request.filter.section(QStringLiteral(";;"), 0, 0);
            if (!filterAnswers.empty()) {
                *request.chosenFilter = filterAnswers.front();
                filterAnswers.pop_front();
            }
        }
        if (fileAnswers.empty())
            return {};
        QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};

} // namespace orvane::test
