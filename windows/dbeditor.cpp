#include "windows/dbeditor.h"

namespace orvane {

// Placeholder until the editor window lands: enough for the start window to open it.
TDBeditor::TDBeditor(const QString& path, Prompts& prompts, QWidget* owner)
    : QDialog(owner), prompts_(prompts), editor_(path.toStdString())
{
}

TDBeditor::~TDBeditor() = default;

void TDBeditor::LoadState()
{
    editor_.Load();
}

} // namespace orvane
