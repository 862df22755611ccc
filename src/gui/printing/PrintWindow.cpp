/*
 * Lays out the print window at fixed coordinates and loads the finished page file into its view.
 * The constructor connects only the close button; the print, preview and help buttons are handed
 * out through accessors for the owner to connect. showPage fills the view and the count, and the
 * view's document is what the owner then prints.
 */
#include "gui/printing/PrintWindow.h"
#include "core/base/ProgramName.h"

#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>

#include <fstream>
#include <iterator>

namespace vardel {

PrintWindow::PrintWindow(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::Print, mainWindow, QSize(750, 589)) {
    setWindowTitle(QStringLiteral("Print all selected " VARDEL_TITLE " entries in the list."));
    // Positions are absolute and fit the 750 by 589 size given to the base class, so moving one
    // part means checking its neighbours: the view spans x 15 to 735 and y 15 to 502, clear of the
    // lower row that begins at 515.
    addFrame(this, {5, 0, 740, 515});
    m_view = new QTextBrowser(this);
    m_view->setObjectName(QStringLiteral("PrintView"));
    m_view->setAccessibleName(QStringLiteral("Page to print"));
    m_view->setGeometry(15, 15, 720, 487);
    addFrame(this, {5, 515, 100, 68});
    m_print =
        addImageButton(this, "PrintButton", QStringLiteral("Print"), images.icon(43), {15, 530, 40, 40});
    m_preview = addImageButton(this, "PreviewButton", QStringLiteral("Print preview"), images.icon(44),
                               {55, 530, 40, 40});
    m_help = addFramedButton(this, {110, 515, 65, 70}, "PrintHelpButton", QStringLiteral("Help"),
                             images.icon(45), {120, 530, 45, 45});
    addFrame(this, {180, 515, 505, 68});
    auto* label = new QLabel(QStringLiteral(" Records to print..."), this);
    label->setGeometry(190, 530, 115, 15);
    label->setFont(arial(8, true));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("PrintCount"));
    m_count->setAccessibleName(QStringLiteral("Records to print"));
    m_count->setGeometry(190, 548, 115, 23);
    m_count->setFont(arial(11));
    m_count->setReadOnly(true);
    m_count->setValidator(new QIntValidator(0, INT_MAX, m_count));
    label->setBuddy(m_count);
    m_close = addFramedButton(this, {690, 515, 55, 68}, "PrintCloseButton", QStringLiteral("Close"),
                              images.icon(46), {698, 530, 40, 40});
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

void PrintWindow::showPage(const std::string& path, int printedCount) {
    std::ifstream page(path, std::ios::binary);
    if (page) {
        // The page is single-byte text. The view reads cell widths only from width attributes,
        // so the widths of the cells' styles are given to it that way too.
        const std::string bytes((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
        // Latin-1 maps each byte to one character, so no byte value can fail to decode.
        QString html = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // A cell styled color:red;width:80px; gains a width attribute of 80 and keeps its style.
        // The part before the width cannot cross a quote, so a match stays within one cell's
        // style; cells not written in this form are left unchanged.
        static const QRegularExpression kStyledWidth(QStringLiteral("<td style='([^']*)width: *(\\d+)px;"));
        html.replace(kStyledWidth, QStringLiteral("<td width='\\2' style='\\1width: \\2px;"));
        m_view->setHtml(html);
    }
    m_count->setText(QString::number(printedCount));
}

} // namespace vardel
