#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <vector>

namespace vardel {

// The program's numbered pictures, 1 to 327, loaded once from the built-in resources. Numbers
// that share a file share one pixmap.
class ImageSet final {
public:
    ImageSet();

    // A null pixmap for a number outside 1..327.
    QPixmap pixmap(int number) const;
    // A null icon for a number outside 1..327.
    QIcon icon(int number) const;

    // Numbers whose file was missing or did not have the size of its role; empty when all loaded.
    QList<int> failedNumbers() const { return m_failed; }

private:
    std::vector<QPixmap> m_pixmaps; // index = number, 0 unused
    std::vector<QIcon> m_icons;
    QList<int> m_failed;
};

} // namespace vardel
