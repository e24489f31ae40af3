// SPDX-License-Identifier: GPL-3.0-or-later
#include "deferredthemeicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QStyle>

#include <memory>

namespace {

// Stands in for an icon whose lookup is put off: it keeps a theme name, a fallback number and a
// style, and finds the real icon on the first question that needs it. Painting, sizes, pixmaps,
// name and the null test go through icon(), which resolves once and then answers from the stored
// result. deferredThemeIcon wraps the engine in a QIcon.
class DeferredThemeIconEngine final : public QIconEngine {
public:
    DeferredThemeIconEngine(QString name, int fallback, const QStyle* style)
        : m_name(std::move(name))
        , m_fallback(fallback)
        , m_style(style)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    // `size` is in device pixels here.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon::pixmap expects a logical size with its ratio, so 64x64 at scale 2 is asked for as
        // 32x32 at ratio 2. A scale of zero or less counts as 1, which also avoids dividing by
        // zero.
        const qreal ratio = scale > 0 ? scale : 1.0;
        return icon().pixmap(size / ratio, ratio, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    QString iconName() override { return icon().name(); }
    // Even this test starts the theme search.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredThemeIconEngine"); }

    QIconEngine* clone() const override
    {
        auto* copy = new DeferredThemeIconEngine(m_name, m_fallback, m_style);
        // The icon and its flag are copied together, so a copy of a resolved engine does not
        // search again, while an unresolved one searches for itself.
        copy->m_icon = m_icon;
        copy->m_resolved = m_resolved;
        return copy;
    }

private:
    const QIcon& icon()
    {
        if (!m_resolved) {
            // The flag records the attempt, not its success: an icon found nowhere stays empty
            // without a new search.
            m_resolved = true;
            m_icon = resolve();
        }
        return m_icon;
    }

    QIcon resolve() const
    {
        if (!m_name.isEmpty()) {
            QIcon themed = QIcon::fromTheme(m_name);
            if (themed.isNull())
                themed = QIcon::fromTheme(m_name + QStringLiteral("-symbolic"));
            if (!themed.isNull())
                return themed;
        }
        // A negative fallback means there is none.
        if (m_fallback >= 0 && m_style)
            return m_style->standardIcon(static_cast<QStyle::StandardPixmap>(m_fallback));
        return {};
    }

    QString m_name;
    int m_fallback;
    // Not owned; it must still exist when the icon is first resolved.
    const QStyle* m_style;
    QIcon m_icon;
    bool m_resolved = false;
};

}  // namespace

QIcon deferredThemeIcon(const QString& name, int fallback, const QStyle* style)
{
    // With nothing to look up, a plain null icon is returned without an engine.
    if (name.isEmpty() && fallback < 0)
        return {};
    return QIcon(new DeferredThemeIconEngine(name, fallback, style));
}
