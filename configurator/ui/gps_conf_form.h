#pragma once

#include "configurator/core/device_link.h"
#include "configurator/core/device_list.h"
#include "configurator/core/device_mac.h"
#include "configurator/ui/form_services.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tarnel {

class ButtonPageControl;
class ClickableLabel;
class DatabaseFileDialog;

// Colours of the status line, as the class library's colour values.
enum class StatusColor : std::uint32_t {
    Black = 0,
    Red = 255,
};

// Tarnel's one window. Every control is a member under its component name and every handler a
// method under its handler name; the other parts of the configurator read and write the device's
// settings through these controls.
class TGpsConfForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 365;
    static constexpr int ClientHeight = 537;
    // The maker's web site, opened by the link at the bottom.
    static constexpr const char* MakerWebAddress = "www.norvex.example";

    explicit TGpsConfForm(const FormServices& services, QWidget* parent = nullptr);
    ~TGpsConfForm() override;

    std::int32_t firmwareVersion() const { return FirmwareVersion; }
    const QString& databasePath() const { return DatabasePath; }
    const QString& iniPath() const { return IniPath; }
    std::int32_t currentDeviceNumber() const { return CurrentDeviceNumber; }

    // The status line CommandInfo. An error text is red, the last text of a sequence black, every
    // other text keeps the line's colour.
    void showErrorText(const QString& text);
    void showFinalText(const QString& text);
    void showText(const QString& text);
    void setStatusColor(StatusColor color);
    StatusColor statusColor() const;
    // 12 points; nothing sets the size back.
    void setStatusLargeFont();
    // In red: an adapter is there that this user may not open, and how to allow it.
    void showAdapterAccessDenied();

    // Unchecks a radio button from code without running a handler; Qt's exclusive buttons refuse
    // it otherwise. Checking goes through setChecked, which runs the handler.
    static void uncheckRadio(QRadioButton* button);

    // The device database (DatabasePath, shown in DbFileName) and its dialogs.
    void ChooseDatabaseToOpen();
    void ChooseDatabaseToSave();
    void OpenClick();
    // Loads the remembered database, letting the user choose one when none is remembered.
    void OpenLastClick();
    // Saves the device list, asking for a file first when none is current; true when both the
    // database and its companion were written.
    bool SaveClick();
    // Shows the current database with the desktop's program for it; saves nothing.
    void SaveAsClick();
    // Puts the written device's record into the device list. Throws platform::Exception when the
    // number text is no integer, before the list is touched.
    void StoreDeviceRecord(const QString& number, const QString& pin, const QString& password,
        std::int32_t periodWr, std::int32_t periodSend, const QString& apnApn,
        const QString& apnUsr, const QString& apnPwd, const QString& ip, const QString& port,
        const QString& telNum, const QString& ussd);
    // The write-all sequence. Throws platform::Exception when a field is no integer, with the
    // device link closed first.
    void Button5Click();
    // For a device number above 0 derives the last three bytes of DeviceMac; shows DeviceMac.
    void ShowDeviceMac(std::int32_t deviceNumber);
    const MacAddress& deviceMac() const { return DeviceMac; }

    // The read-all: true when it reached its end message or stopped early for UnReadBox, false
    // when the link did not open or a fatal step failed. Detection runs it; no control wires it.
    bool Button1Click();
    // Button2, outside the window: the read-all again.
    void Button2Click();
    // A record the device answered, applied to input n's or point n's controls so that their
    // reactions run.
    void ApplyInputRecord(int n, std::string_view record);
    void ApplyControlPointRecord(int n, std::string_view record);
    void PadMinuteFractions();
    void DefaultInputModes();

    // SERIALList: the records of the configured devices, released when the window is destroyed.
    SERIALList* deviceRecords() { return DeviceRecords.get(); }

public slots:
    // Every device-change event, and the one posted to the window at start-up.
    void DeviceChange();

    // Outside both views.
public:
    ButtonPageControl* PageControl2;
    QWidget* TabSheet10;
    QWidget* TabSheet11;
    QLabel* SerNum;
    QPushButton* Button5;
    QLabel* Label2;
    QLabel* DbFileName;
    QPushButton* Open;
    QPushButton* SaveAs;
    QPushButton* Button1;
    QLabel* CommandInfo;
    ClickableLabel* Link;
    QPushButton* Button2;
    DatabaseFileDialog* OpenDialog;
    DatabaseFileDialog* SaveDialog1;

    // Simple view.
    QTabWidget* PageControl3;
    QWidget* TabSheet12;
    QWidget* TabSheet13;
    QLabel* Label94;
    QLabel* Label95;
    QLabel* Label96;
    QLabel* Label22;
    QLabel* Label93;
    QLabel* Label24;
    QLabel* Label92;

    // Advanced view.
    ButtonPageControl* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QWidget* TabSheet2;
    QWidget* TabSheet7;
    QWidget* TabSheet8;
    QWidget* TabSheet5;
    QLabel* Label23;
    QLabel* Label25;
    QLabel* Label18;
    QLabel* Label20;
    QLabel* Label21;
    QLabel* LabelNDIST;
    QPushButton* DigitDefault;
    QLabel* Label80;
    QLabel* Label12;
    QPushButton* AnalogDefault;
    QLabel* Label85;
    QGroupBox* GroupBox5;
    QLabel* Label15;
    QLabel* Panel16;
    QLabel* Label4;
    QLabel* MacView;
    QCheckBox* UnReadBox;
    QLabel* Label13;
    QPushButton* ButtonReset;

    // Address group.
    QFrame* Panel2;
    QRadioButton* AutoIP;
    QRadioButton* RadioButton6;
    QLineEdit* DevIP;
    QLineEdit* Netmask;
    QLineEdit* DefGW;

    // Server group.
    QFrame* Panel4;
    QLineEdit* ip;
    QLineEdit* port;
    QLabel* Label26;
    QLineEdit* Edit6;

    // Recording group.
    QFrame* Panel3;
    QLabel* Label19;
    QComboBox* WriteMethod;
    QLabel* Label17;
    QLineEdit* Edit1;
    QLabel* Label1;
    QLineEdit* Edit2;
    QCheckBox* StaticBox;
    QCheckBox* WideWrite;

    // Digital inputs group.
    QFrame* Panel1;
    QComboBox *InputBox1, *InputBox2, *InputBox3, *InputBox4;
    QCheckBox *GPRS1, *GPRS2, *GPRS3, *GPRS4;
    QWidget *Panel6, *Panel7, *Panel14, *Panel15;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QRadioButton *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    QRadioButton *TempBox1, *TempBox2, *TempBox3, *TempBox4;
    QLabel* Label14;
    QLabel* Label32;
    QLabel* Label33;
    QLabel* Label34;
    QLabel* Label27;
    QLabel* Label89;
    QLineEdit* CounterTime;
    QLabel* Label90;
    QLineEdit* CounterTime34;

    QLineEdit* AnalogTime;

    // Analog inputs group.
    QFrame* Panel11;
    QLabel* Label41;
    QLabel* Label42;
    QLabel* Label43;
    QLabel* Label44;
    QLabel* Label81;
    QCheckBox *AnalogWrite1, *AnalogWrite2;
    QLineEdit *Ain1, *Ain2;
    QLineEdit *Usr1, *Usr2;
    QComboBox* AnalogMethod;

    // Wi-Fi group.
    QGroupBox* GroupBox3;
    QRadioButton* NoEncr;
    QRadioButton* WEP;
    QLabel* WiFiLabel;
    QLineEdit* WiFiKey;
    QWidget* Panel18;
    QRadioButton* bit64;
    QRadioButton* RadioButton7;
    QLineEdit* WiFiName;
    QLabel* Label11;
    QComboBox* Sert;

    // Control points.
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox4;
    QLineEdit *Point1Latd, *Point1Latm, *Point1Latmm, *Point1Lond, *Point1Lonm, *Point1Lonmm;
    QLineEdit *Point2Latd, *Point2Latm, *Point2Latmm, *Point2Lond, *Point2Lonm, *Point2Lonmm;
    QLineEdit *Point3Latd, *Point3Latm, *Point3Latmm, *Point3Lond, *Point3Lonm, *Point3Lonmm;
    QComboBox *Point1NS, *Point2NS, *Point3NS, *Point1EW, *Point2EW, *Point3EW;
    QLineEdit *Point1Rad, *Point2Rad, *Point3Rad;
    QLineEdit *Point1Tel, *Point2Tel, *Point3Tel;
    QCheckBox *Point1InGPRS, *Point1OutGPRS, *Point2InGPRS, *Point2OutGPRS, *Point3InGPRS,
        *Point3OutGPRS;
    QCheckBox *Point1InOut, *Point1OutOut, *Point2InOut, *Point2OutOut, *Point3InOut, *Point3OutOut;
    QCheckBox *Point1InOut2, *Point1OutOut2, *Point2InOut2, *Point2OutOut2, *Point3InOut2,
        *Point3OutOut2;
    QCheckBox *Point1InSMS, *Point1OutSMS, *Point2InSMS, *Point2OutSMS, *Point3InSMS, *Point3OutSMS;

    // Handlers.
    void FormShow();
    void FormDestroy();
    void PageControl2Change();
    void WriteMethodChange();
    void bit64Click();
    void NoEncrClick();
    void AutoIPClick();
    void GPRS1Click();
    void GPRS2Click();
    void GPRS3Click();
    void GPRS4Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void AnalogWrite1Click();
    void AnalogWrite2Click();
    void LinkClick();
    void LinkMouseEnter();
    void LinkMouseLeave();
    void ButtonResetClick();
    void DigitDefaultClick();
    void AnalogDefaultClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Device detection; every device-change event runs it.
    virtual void DetectDevice();
    // What a read-all sets; tests stand in for one.
    void setFirmwareVersion(std::int32_t version) { FirmwareVersion = version; }

    // A sequence holds the device link from its open to its close. A device-change event in
    // between (one that a modal dialog of the sequence lets through) would open the adapter under
    // it: detection then waits and runs once after the release.
    void holdDeviceLink();
    void releaseDeviceLink();

private:
    friend class WriteAllSequence;

    // One digital input's controls, n = 1 to 4.
    struct InputRow {
        QComboBox* inputBox;
        QCheckBox* gprs;
        QRadioButton* modeA;
        QRadioButton* modeB;
        QRadioButton* modeC;
    };
    InputRow inputRow(int n) const;
    void gprsClick(int n);
    void modeClick(int n);
    void resetAnalogInputs();

    // One control point's controls, n = 1 to 3.
    struct ControlPoint {
        QGroupBox* group;
        QLineEdit *latd, *latm, *latmm;
        QComboBox* ns;
        QLineEdit *lond, *lonm, *lonmm;
        QComboBox* ew;
        QLineEdit *rad, *tel;
        std::array<QCheckBox*, 8>
            flags; // InOut, OutOut, InOut2, OutOut2, InGPRS, OutGPRS, InSMS, OutSMS
    };
    ControlPoint controlPoint(int n) const;
    void storeControlPoint(int n, const ControlPoint& point);

    void buildWindow();
    void buildOutsideViews();
    void buildSimpleView();
    void buildAdvancedView();
    void buildAddressGroup(QWidget* page);
    void buildRecordingGroup(QWidget* page);
    void buildServerGroup(QWidget* page);
    void buildDigitalInputsGroup(QWidget* page);
    void buildWiFiGroup(QWidget* page, int top);
    void buildAnalogPage();
    void buildControlPointsPage();
    ControlPoint buildControlPoint(int n, int top, const QColor& color);
    void buildExtraPage();
    void connectHandlers();
    void setUpDatabaseAndWrite();
    void chooseDatabase(DatabaseFileDialog& dialog);
    void bindTypingRules();
    void centreOnScreen();

    // The read-all's steps work on the link and the fields below.
    friend class ReadAllSequence;

    FormServices services_;

    std::int32_t FirmwareVersion = 0;
    QString DatabasePath;
    // The adapter link with its LinkHandle, BytesDone and CommandBuffer.
    DeviceLink AdapterLink;
    QString IniPath;
    std::int32_t CurrentDeviceNumber = 0;
    // The MAC address that the write-all gives the device.
    MacAddress DeviceMac {};
    std::unique_ptr<SERIALList> DeviceRecords = std::make_unique<SERIALList>();
    bool formShown_ = false;
    bool sequenceHoldsLink_ = false;
    bool detectionDeferred_ = false;
};

} // namespace tarnel
