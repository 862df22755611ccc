#include "gui/store/ImageSet.h"

#include "core/store/ImageTable.h"

#include <QHash>
#include <QString>

// The resources live in the GUI library; a static library drops their initialiser unless someone
// names it, and Q_INIT_RESOURCE cannot be used inside a namespace. Registered once per process.
static void initImageResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)registered;
}

namespace vardel {

ImageSet::ImageSet() : m_pixmaps(kImageCount + 1), m_icons(kImageCount + 1) {
    initImageResources();
    struct Loaded {
        QPixmap pixmap;
        QIcon icon;
    };
    QHash<QString, Loaded> loaded;
    for (int number = 1; number <= kImageCount; ++number) {
        const QString path = QStringLiteral(":/images/") + QString::fromStdString(imageFilePath(number));
        auto it = loaded.find(path);
        if (it == loaded.end()) {
            QPixmap picture(path);
            it = loaded.insert(path, {picture, picture.isNull() ? QIcon() : QIcon(picture)});
        }
        const ImageFile& file = kImageTable[number];
        if (it->pixmap.isNull() || it->pixmap.width() != file.width || it->pixmap.height() != file.height) {
            m_failed.append(number);
        }
        m_pixmaps[number] = it->pixmap;
        m_icons[number] = it->icon;
    }
}

QPixmap ImageSet::pixmap(int number) const {
    return isImageNumber(number) ? m_pixmaps[number] : QPixmap();
}

QIcon ImageSet::icon(int number) const {
    return isImageNumber(number) ? m_icons[number] : QIcon();
}

} // namespace vardel
