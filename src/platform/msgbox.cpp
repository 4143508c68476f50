/*
 * MsgBox packs text, style and title into a request and hands it to the installed presenter,
 * returning its answer. Without a presenter it prints title and text on stderr and returns the
 * default button's answer code.
 */
#include "platform/msgbox.h"
#include "platform/program_name.h"

#include <cstdio>

namespace platform {
namespace {
std::function<int(const MessageBoxRequest&)> presenter;
}

QString MessageBoxRequest::shownTitle() const
{
    return title.isEmpty() ? programName() : title;
}

QList<int> MessageBoxRequest::answers() const
{
    switch (buttons()) {
    case mb::OKCancel:
        return {mb::OK, mb::Cancel};
    case mb::AbortRetryIgnore:
        return {mb::Abort, mb::Retry, mb::Ignore};
    case mb::YesNoCancel:
        return {mb::Yes, mb::No, mb::Cancel};
    case mb::YesNo:
        return {mb::Yes, mb::No};
    case mb::RetryCancel:
        return {mb::Retry, mb::Cancel};
    default:
        // Button codes 0, 6 and 7 all give a lone OK.
        return {mb::OK};
    }
}

int MsgBox(const QString& text, int style, const QString& title)
{
    const MessageBoxRequest request{text, style, title};
    if (presenter)
        return presenter(request);
    // No window layer (a command-line tool): say it on the error stream.
    std::fprintf(stderr, "%s: %s\n", request.shownTitle().toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    const QList<int> answers = request.answers();
    // The default button index is style & 0x300 over 256: DefaultButton2 (256) gives 1, so YesNo
    // answers No. An index past the list, such as DefaultButton3 on OKCancel, falls back to the
    // first answer.
    const int index = request.defaultButton() / 256;
    return answers.value(index, answers.first());
}

void setMessageBoxPresenter(std::function<int(const MessageBoxRequest&)> p)
{
    presenter = std::move(p);
}

}  // namespace platform
