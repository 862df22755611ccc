#pragma once

#include "gui/shell/ChildWindow.h"

#include <vector>

#include "core/radio/HamlibRadio.h"
#include "core/radio/RadioSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vardel {

// Where the user chooses the radio: a radio server on the network or a radio on a serial port
// (its model from the radio library's list, searchable), the poll interval and the mode the
// radio's data modes are logged as. It shows and gives RadioSettings; checking and storing them
// happen in RadioOperations.
class RadioWindow final : public ChildWindow {
    Q_OBJECT
public:
    RadioWindow(QWidget* mainWindow, std::vector<RadioModel> models);

    void showSettings(const RadioSettings& settings);
    RadioSettings settings() const;
    // What is wrong with the settings, or an empty text.
    void showProblem(const QString& text);

    QCheckBox* enabledBox() const { return m_enabled; }
    QRadioButton* networkChoice() const { return m_network; }
    QRadioButton* serialChoice() const { return m_serial; }
    QLineEdit* hostField() const { return m_host; }
    QSpinBox* portField() const { return m_port; }
    QLineEdit* modelSearch() const { return m_modelSearch; }
    QListWidget* modelList() const { return m_modelList; }
    QLineEdit* deviceField() const { return m_device; }
    QComboBox* speedCombo() const { return m_speed; }
    QSpinBox* intervalField() const { return m_interval; }
    QComboBox* dataModeCombo() const { return m_dataMode; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* closeButton() const { return m_close; }

private:
    void filterModels(const QString& search);
    void chooseModel(int model);
    void enableLinkFields();

    std::vector<RadioModel> m_models;
    QCheckBox* m_enabled;
    QRadioButton* m_network;
    QRadioButton* m_serial;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_modelSearch;
    QListWidget* m_modelList;
    QLineEdit* m_device;
    QComboBox* m_speed;
    QSpinBox* m_interval;
    QComboBox* m_dataMode;
    QLabel* m_problem;
    QPushButton* m_save;
    QPushButton* m_help;
    QPushButton* m_close;
};

} // namespace vardel
