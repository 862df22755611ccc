#include "gui/radio/RadioWindow.h"

#include "core/store/BuiltInLists.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace vardel {

namespace {

constexpr QSize kInnerSize{460, 520};

} // namespace

RadioWindow::RadioWindow(QWidget* mainWindow, std::vector<RadioModel> models)
    : ChildWindow(WindowId::Radio, mainWindow, kInnerSize), m_models(std::move(models)) {
    setObjectName(QStringLiteral("RadioWindow"));
    setWindowTitle(QStringLiteral("Radio"));
    addFrame(this, {5, 0, 450, 460});

    m_enabled = placeControl(new QCheckBox(QStringLiteral("Read frequency and mode from a radio"), this),
                             "RadioEnabledBox", QStringLiteral("Use a radio"), {15, 15, 420, 22});

    m_network =
        placeControl(new QRadioButton(QStringLiteral("Radio server on the network"), this), "NetworkChoice",
                     QStringLiteral("Radio server on the network"), {15, 45, 420, 22});
    m_host = placeControl(new QLineEdit(this), "HostField", QStringLiteral("Host"), {135, 72, 180, 25});
    addCaption(this, QStringLiteral("Host"), {35, 75, 95, 20}, m_host);
    m_port = placeControl(new QSpinBox(this), "PortField", QStringLiteral("Port"), {370, 72, 75, 25});
    m_port->setRange(1, 65535);
    addCaption(this, QStringLiteral("Port"), {325, 75, 40, 20}, m_port);

    m_serial = placeControl(new QRadioButton(QStringLiteral("Radio on a serial port"), this), "SerialChoice",
                            QStringLiteral("Radio on a serial port"), {15, 110, 420, 22});
    m_modelSearch = placeControl(new QLineEdit(this), "ModelSearch",
                                 QStringLiteral("Search the radio models"), {135, 137, 310, 25});
    m_modelSearch->setPlaceholderText(QStringLiteral("maker or model"));
    addCaption(this, QStringLiteral("Model"), {35, 140, 95, 20}, m_modelSearch);
    m_modelList =
        placeControl(new QListWidget(this), "ModelList", QStringLiteral("Radio model"), {135, 165, 310, 150});
    for (const RadioModel& model : m_models) {
        auto* item = new QListWidgetItem(toQString(model.label), m_modelList);
        item->setData(Qt::UserRole, model.model);
    }
    m_device = placeControl(new QLineEdit(this), "DeviceField", QStringLiteral("Serial device"),
                            {135, 322, 180, 25});
    addCaption(this, QStringLiteral("Device"), {35, 325, 95, 20}, m_device);
    m_speed =
        placeControl(new QComboBox(this), "SpeedCombo", QStringLiteral("Serial speed"), {370, 322, 75, 25});
    for (int speed : kRadioSpeeds) {
        m_speed->addItem(QString::number(speed), speed);
    }
    addCaption(this, QStringLiteral("Speed"), {325, 325, 45, 20}, m_speed);

    m_interval = placeControl(new QSpinBox(this), "IntervalField",
                              QStringLiteral("Poll interval in milliseconds"), {135, 362, 100, 25});
    m_interval->setRange(kShortestPollMs, kLongestPollMs);
    m_interval->setSingleStep(100);
    m_interval->setSuffix(QStringLiteral(" ms"));
    addCaption(this, QStringLiteral("Poll every"), {15, 365, 115, 20}, m_interval);
    m_dataMode =
        placeControl(new QComboBox(this), "DataModeCombo", QStringLiteral("Data mode"), {135, 395, 120, 25});
    for (std::string_view mode : ModeList) {
        m_dataMode->addItem(toQString(mode));
    }
    addCaption(this, QStringLiteral("Data modes as"), {15, 398, 115, 20}, m_dataMode);

    m_problem = placeControl(new QLabel(this), "RadioProblem", QStringLiteral("Problem"), {15, 425, 430, 30});
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

    m_save = placeControl(new QPushButton(QStringLiteral("Save"), this), "RadioSaveButton",
                          QStringLiteral("Save"), {15, 475, 100, 32});
    m_help = placeControl(new QPushButton(QStringLiteral("Help"), this), "RadioHelpButton",
                          QStringLiteral("Help"), {180, 475, 100, 32});
    m_close = placeControl(new QPushButton(QStringLiteral("Close"), this), "RadioCloseButton",
                           QStringLiteral("Close"), {345, 475, 100, 32});
    connect(m_close, &QPushButton::clicked, this, [this] { emit closeRequested(id()); });
    connect(m_modelSearch, &QLineEdit::textChanged, this, &RadioWindow::filterModels);
    connect(m_network, &QRadioButton::toggled, this, &RadioWindow::enableLinkFields);
}

void RadioWindow::showSettings(const RadioSettings& settings) {
    m_enabled->setChecked(settings.enabled);
    (settings.link == RadioLinkKind::Serial ? m_serial : m_network)->setChecked(true);
    m_host->setText(toQString(settings.host));
    m_port->setValue(settings.port);
    chooseModel(settings.model);
    m_device->setText(toQString(settings.device));
    m_speed->setCurrentIndex(m_speed->findData(settings.speed));
    m_interval->setValue(settings.intervalMs);
    m_dataMode->setCurrentIndex(m_dataMode->findText(toQString(settings.dataMode), Qt::MatchExactly));
    enableLinkFields();
}

RadioSettings RadioWindow::settings() const {
    RadioSettings settings;
    settings.enabled = m_enabled->isChecked();
    settings.link = m_serial->isChecked() ? RadioLinkKind::Serial : RadioLinkKind::Network;
    settings.host = m_host->text().trimmed().toStdString();
    settings.port = m_port->value();
    const QListWidgetItem* model = m_modelList->currentItem();
    settings.model = model != nullptr ? model->data(Qt::UserRole).toInt() : 0;
    settings.device = m_device->text().trimmed().toStdString();
    settings.speed = m_speed->currentData().toInt();
    settings.intervalMs = m_interval->value();
    settings.dataMode = m_dataMode->currentText().toStdString();
    return settings;
}

void RadioWindow::showProblem(const QString& text) {
    m_problem->setText(text);
}

void RadioWindow::filterModels(const QString& search) {
    for (int row = 0; row < m_modelList->count(); ++row) {
        QListWidgetItem* item = m_modelList->item(row);
        item->setHidden(!item->text().contains(search, Qt::CaseInsensitive));
    }
}

void RadioWindow::chooseModel(int model) {
    for (int row = 0; row < m_modelList->count(); ++row) {
        if (m_modelList->item(row)->data(Qt::UserRole).toInt() == model) {
            m_modelList->setCurrentRow(row);
            m_modelList->scrollToItem(m_modelList->item(row));
            return;
        }
    }
}

void RadioWindow::enableLinkFields() {
    const bool network = m_network->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{m_host, m_port}) {
        field->setEnabled(network);
    }
    for (QWidget* field : std::initializer_list<QWidget*>{m_modelSearch, m_modelList, m_device, m_speed}) {
        field->setEnabled(!network);
    }
}

} // namespace vardel
