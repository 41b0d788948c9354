/*
 * Maps a number onto the form's member pointers: 1 to 4 gives an input row and 1 to 3 gives a
 * control point, so the form can handle one input or one control point by its number. Control
 * points use a table of pointers to members, built once by a macro from the PointN names and read
 * through this->*. storeControlPoint writes back through the same table, so a point that is read
 * and then stored again lands in the same members.
 */
#include "configurator/ui/gps_conf_form.h"

#include <QRadioButton>

// The controls of one digital input or one control point, by number.
namespace tarnel {

namespace {

    // Holds one pointer to member for each control of a control point, in the same order as
    // ControlPoint's fields.
    struct ControlPointMembers {
        QGroupBox* TGpsConfForm::*group;
        QLineEdit *TGpsConfForm::*latd, *TGpsConfForm::*latm, *TGpsConfForm::*latmm;
        QComboBox* TGpsConfForm::*ns;
        QLineEdit *TGpsConfForm::*lond, *TGpsConfForm::*lonm, *TGpsConfForm::*lonmm;
        QComboBox* TGpsConfForm::*ew;
        QLineEdit *TGpsConfForm::*rad, *TGpsConfForm::*tel;
        // The flags come in In/Out pairs, for output 1, output 2, GPRS and SMS.
        std::array<QCheckBox * TGpsConfForm::*, 8> flags;
    };

#define TARNEL_CONTROL_POINT(G, N)                                                                 \
    ControlPointMembers                                                                            \
    {                                                                                              \
        &TGpsConfForm::G, &TGpsConfForm::Point##N##Latd, &TGpsConfForm::Point##N##Latm,            \
            &TGpsConfForm::Point##N##Latmm, &TGpsConfForm::Point##N##NS,                           \
            &TGpsConfForm::Point##N##Lond, &TGpsConfForm::Point##N##Lonm,                          \
            &TGpsConfForm::Point##N##Lonmm, &TGpsConfForm::Point##N##EW,                           \
            &TGpsConfForm::Point##N##Rad, &TGpsConfForm::Point##N##Tel,                            \
        {                                                                                          \
            &TGpsConfForm::Point##N##InOut, &TGpsConfForm::Point##N##OutOut,                       \
                &TGpsConfForm::Point##N##InOut2, &TGpsConfForm::Point##N##OutOut2,                 \
                &TGpsConfForm::Point##N##InGPRS, &TGpsConfForm::Point##N##OutGPRS,                 \
                &TGpsConfForm::Point##N##InSMS, &TGpsConfForm::Point##N##OutSMS                    \
        }                                                                                          \
    }

    // The third point's group is GroupBox4, so group names do not follow the point numbers.
    const ControlPointMembers controlPoints[3] = {
        TARNEL_CONTROL_POINT(GroupBox1, 1),
        TARNEL_CONTROL_POINT(GroupBox2, 2),
        TARNEL_CONTROL_POINT(GroupBox4, 3),
    };

#undef TARNEL_CONTROL_POINT

} // namespace

TGpsConfForm::InputRow TGpsConfForm::inputRow(int n) const
{
    // The rows are built afresh on each call from the members' current values.
    const InputRow rows[] = {
        { InputBox1, GPRS1, RadioButton1, CheckBox1, TempBox1 },
        { InputBox2, GPRS2, RadioButton2, CheckBox2, TempBox2 },
        { InputBox3, GPRS3, RadioButton3, CheckBox3, TempBox3 },
        { InputBox4, GPRS4, RadioButton4, CheckBox4, TempBox4 },
    };
    // n must be 1 to 4; it is not checked.
    return rows[n - 1];
}

TGpsConfForm::ControlPoint TGpsConfForm::controlPoint(int n) const
{
    // n must be 1 to 3; it is not checked.
    const ControlPointMembers& m = controlPoints[n - 1];
    // The flags are left empty here and filled by the loop, since the array of member pointers
    // cannot be unpacked inside the initializer.
    ControlPoint point { this->*m.group, this->*m.latd, this->*m.latm, this->*m.latmm, this->*m.ns,
        this->*m.lond, this->*m.lonm, this->*m.lonmm, this->*m.ew, this->*m.rad, this->*m.tel, {} };
    for (std::size_t i = 0; i < point.flags.size(); ++i)
        point.flags[i] = this->*m.flags[i];
    return point;
}

void TGpsConfForm::storeControlPoint(int n, const ControlPoint& point)
{
    const ControlPointMembers& m = controlPoints[n - 1];
    // This replaces the form's pointers themselves; it does not change the widgets they point to.
    this->*m.group = point.group;
    this->*m.latd = point.latd;
    this->*m.latm = point.latm;
    this->*m.latmm = point.latmm;
    this->*m.ns = point.ns;
    this->*m.lond = point.lond;
    this->*m.lonm = point.lonm;
    this->*m.lonmm = point.lonmm;
    this->*m.ew = point.ew;
    this->*m.rad = point.rad;
    this->*m.tel = point.tel;
    for (std::size_t i = 0; i < point.flags.size(); ++i)
        this->*m.flags[i] = point.flags[i];
}

} // namespace tarnel
