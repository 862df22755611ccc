/*
 * Loads the numbered picture set once and checks it by size and by pixel. Pictures are turned into
 * ARGB32 images, and small helpers then look for clear rows, the visible box, equal pixels or
 * counts of a colour. The flags are checked for their place in the square, for the colours of a
 * few known countries, and against the package they came from where it is installed. The tests
 * share one ImageSet and only read from it, so their order does not matter.
 */
#include "gui/store/ImageSet.h"

#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/ImageTable.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <memory>

using namespace vardel;

namespace {

// The Debian package the flags were copied from; where it is installed, every flag is compared with it.
const QString kFlagPackageFolder = QStringLiteral("/usr/share/flags/countries/16x11");

// One format for all pictures, without premultiplied alpha, so that pixel values can be compared
// directly.
QImage argb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Gives the top edge of a flag in this column, or -1 if no pixel is fully opaque. Stripe tests
// count from it, because an 11-row flag may start at row 2 or 3 of its square.
int firstOpaqueRow(const QImage& image, int column) {
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(column, y)) == 255) {
            return y;
        }
    }
    return -1;
}

bool rowIsTransparent(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) != 0) {
            return false;
        }
    }
    return true;
}

// Counts a pixel of any alpha above zero, unlike firstOpaqueRow. The box starts as a null
// rectangle, which adds nothing to a union, and stays null for a fully clear picture.
QRect visibleBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Clear pixels count as equal whatever colour they carry.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            // Clear pixels may differ in colour; a difference counts as soon as either of the two
            // is visible.
            if (pa != pb && (qAlpha(pa) != 0 || qAlpha(pb) != 0)) {
                return false;
            }
        }
    }
    return true;
}

// The colour tests use ranges, so shaded flag pixels still pass. No colour passes two of red,
// white, blue, dark and gold: red and gold, for example, are kept apart by green below 120 or
// above 180.
bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 130;
}
bool isWhite(QRgb c) {
    return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220;
}
bool isBlue(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < 100;
}
bool isDark(QRgb c) {
    return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110;
}
bool isGold(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 120;
}

// Pixels of alpha 128 or less are left out, so faint edges do not add to the count. The test is a
// plain function pointer, which a lambda without captures also fits.
int countPixels(const QImage& image, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            count += qAlpha(c) > 128 && test(c) ? 1 : 0;
        }
    }
    return count;
}

bool isGreen(QRgb c) {
    return qGreen(c) > 120 && qRed(c) < 100 && qBlue(c) < 100;
}
bool isBlack(QRgb c) {
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

} // namespace

class ImageSetTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_images = std::make_unique<ImageSet>(); }
    void cleanupTestCase() { m_images.reset(); }

    void everyNumberLoadsWithTheSizeOfItsRole() {
        QCOMPARE(m_images->failedNumbers(), QList<int>());
        // Numbers start at 1 and index the table directly; 0 is no picture.
        for (int number = 1; number <= kImageCount; ++number) {
            const QPixmap picture = m_images->pixmap(number);
            QVERIFY2(!picture.isNull(), qPrintable(QString::number(number)));
            QCOMPARE(picture.size(), QSize(kImageTable[number].width, kImageTable[number].height));
            QVERIFY(!m_images->icon(number).isNull());
        }
        // Fixed sizes as well, because a wrong size entered in both table and picture would pass
        // the loop above.
        QCOMPARE(m_images->pixmap(27).size(), QSize(320, 80));
        QCOMPARE(m_images->pixmap(34).size(), QSize(128, 128));
        QCOMPARE(m_images->pixmap(21).size(), QSize(32, 32));
        QCOMPARE(m_images->pixmap(1).size(), QSize(16, 16));
    }

    void numbersOutsideTheSetGiveNothing() {
        for (int number : {-1, 0, kImageCount + 1, 1000}) {
            QVERIFY(m_images->pixmap(number).isNull());
            QVERIFY(m_images->icon(number).isNull());
        }
    }

    void sharedNumbersShowOnePicture() {
        const QList<QList<int>> groups = {
            {10, 28}, {26, 33, 36, 42, 46, 49}, {31, 38, 47}, {32, 37, 41, 45, 48}, {35, 40}};
        for (const QList<int>& group : groups) {
            for (int number : group) {
                // Equal cache keys mean the pixmaps share their data, which is stricter than
                // looking alike.
                QCOMPARE(m_images->pixmap(number).cacheKey(), m_images->pixmap(group.first()).cacheKey());
            }
        }
        QVERIFY(!samePixels(argb(m_images->pixmap(26)), argb(m_images->pixmap(31))));
        QVERIFY(!samePixels(argb(m_images->pixmap(31)), argb(m_images->pixmap(32))));
    }

    void flagsAreCentredOnATransparentSquare() {
        for (int k = 0; k < static_cast<int>(FlagNames.size()); ++k) {
            const QImage flag = argb(m_images->pixmap(kFirstFlagImage + k));
            const QByteArray name(FlagNames[k].data(), static_cast<int>(FlagNames[k].size()));
            QCOMPARE(flag.size(), QSize(16, 16));
            // Eleven rows centred in sixteen leave five, so a flag fills rows 2 to 12 or 3 to 13;
            // a twelve-row one fills 2 to 13. Rows 0 and 15 are clear in each case.
            QVERIFY2(rowIsTransparent(flag, 0) && rowIsTransparent(flag, 15), name.constData());
            // Most flags are 16 x 11; the few narrower or taller ones are centred the same way.
            const QRect box = visibleBox(flag);
            QVERIFY2(box.height() >= 11 && box.height() <= 12 && box.width() >= 9, name.constData());
            // QRect::bottom() is the last row inside, so 15 minus it is the lower margin. Rows 2
            // to 12 give margins 2 and 3, and that difference of one is allowed.
            QVERIFY2(qAbs(box.top() - (15 - box.bottom())) <= 1, name.constData());
            QVERIFY2(qAbs(box.left() - (15 - box.right())) <= 1, name.constData());
        }
    }

    void flagNumbersShowTheirCountrysFlag() {
        const QImage netherlands = argb(m_images->pixmap(208));
        const int nlTop = firstOpaqueRow(netherlands, 8);
        // In an 11-row flag of three stripes, rows 2, 5 and 8 fall well inside the top, middle and
        // bottom stripe.
        QVERIFY(isRed(netherlands.pixel(8, nlTop + 2)));
        QVERIFY(isWhite(netherlands.pixel(8, nlTop + 5)));
        QVERIFY(isBlue(netherlands.pixel(8, nlTop + 8)));
        QVERIFY(!samePixels(argb(m_images->pixmap(209)), netherlands)); // the Antilles' own flag

        const QImage germany = argb(m_images->pixmap(kFirstFlagImage + *findListEntry(FlagNames, "Germany")));
        const int deTop = firstOpaqueRow(germany, 8);
        QVERIFY(isDark(germany.pixel(8, deTop + 2)));
        QVERIFY(isRed(germany.pixel(8, deTop + 5)));
        QVERIFY(isGold(germany.pixel(8, deTop + 8)));

        const QImage japan = argb(m_images->pixmap(kFirstFlagImage + *findListEntry(FlagNames, "Japan")));
        const int jpTop = firstOpaqueRow(japan, 8);
        QVERIFY(isRed(japan.pixel(8, jpTop + 5)));
        // Column 2 lies left of the disc, on the white field.
        QVERIFY(isWhite(japan.pixel(2, jpTop + 5)));

        const QImage states = argb(m_images->pixmap(286));
        QVERIFY(isBlue(states.pixel(3, firstOpaqueRow(states, 8) + 3))); // the canton
    }

    void flagsMatchThePackageTheyCameFrom() {
        if (!QFileInfo(kFlagPackageFolder).isDir()) {
            QSKIP("famfamfam-flag-png is not installed");
        }
        int compared = 0;
        for (int k = 0; k < static_cast<int>(kFlagCountries.size()); ++k) {
            const QString code =
                QString::fromUtf8(kFlagCountries[k].code.data(), kFlagCountries[k].code.size());
            const QString packageFile = QDir(kFlagPackageFolder).filePath(code + QStringLiteral(".png"));
            if (!QFileInfo::exists(packageFile)) {
                continue; // a drawn stand-in
            }
            const QImage original = QImage(packageFile).convertToFormat(QImage::Format_ARGB32);
            const QImage flag = argb(m_images->pixmap(kFirstFlagImage + k));
            // Centring an odd margin may put the extra row or column on either side.
            bool found = false;
            // The halves cover both ways of rounding: a height of 11 gives tops 2 and 3, while a
            // width of 16 gives 0 twice.
            for (int top : {(16 - original.height()) / 2, (17 - original.height()) / 2}) {
                for (int left : {(16 - original.width()) / 2, (17 - original.width()) / 2}) {
                    found = found ||
                            samePixels(flag.copy(left, top, original.width(), original.height()), original);
                }
            }
            QVERIFY2(found, qPrintable(code));
            ++compared;
        }
        // Exactly six countries may lack a package file. Without this count, a wrong country code
        // would be skipped above and go unnoticed.
        QCOMPARE(compared, static_cast<int>(kFlagCountries.size()) - 6);
    }

    void drawnPicturesShowTheirValues() {
        const QImage blank = argb(m_images->pixmap(kBlankImage));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QCOMPARE(qAlpha(blank.pixel(x, y)), 0);
            }
        }
        QVERIFY(countPixels(argb(m_images->pixmap(kQslSentImage)), [](QRgb) { return true; }) > 100);
        QVERIFY(countPixels(argb(m_images->pixmap(kListDefaultImage)), [](QRgb) { return true; }) > 100);

        // More bars for a better readability, a bigger wedge for a stronger signal.
        int previous = 0;
        // Starting from 0, the first picture needs at least one green pixel and each further one
        // strictly more than the last.
        for (int k = 0; k < static_cast<int>(ReadabilityList.size()); ++k) {
            const int green = countPixels(argb(m_images->pixmap(kFirstReadabilityImage + k)), isGreen);
            QVERIFY(green > previous);
            previous = green;
        }
        previous = 0;
        for (int k = 0; k < static_cast<int>(StrengthList.size()); ++k) {
            const int black = countPixels(argb(m_images->pixmap(kFirstStrengthImage + k)), isBlack);
            QVERIFY(black > previous);
            previous = black;
        }
        QVERIFY(previous > 60); // strength 9 fills about half of the square

        // Every contact type and category has a picture of its own.
        for (int a = kFirstContactTypeImage; a <= kImageCount; ++a) {
            // Compares each pair once, from the first contact type picture to the end of the set,
            // so a picture added there must differ from all the others.
            for (int b = a + 1; b <= kImageCount; ++b) {
                QVERIFY2(!samePixels(argb(m_images->pixmap(a)), argb(m_images->pixmap(b))),
                         qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
            }
        }
    }

private:
    std::unique_ptr<ImageSet> m_images;
};

QTEST_MAIN(ImageSetTest)
#include "ImageSetTest.moc"
