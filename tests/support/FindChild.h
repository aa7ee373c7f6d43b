#pragma once

#include <QWidget>

namespace orvane::test {

/// The control with this objectName; a test that names a missing control
/// stops at once, since every later step would only fail obscurely.
template <class W>
W* child(QWidget& parent, const char* name)
{
    W* widget = parent.findChild<W*>(QLatin1String(name));
    if (!widget)
        qFatal("no control named %s", name);
    return widget;
}

} // namespace orvane::test
