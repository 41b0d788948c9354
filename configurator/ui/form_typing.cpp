/*
 * Attaches a TypingFilter to each typed field of the window, giving it its key rule and its length
 * limit. A table binds the fixed fields. Then, for each of the three control points,
 * controlPoint(n) supplies that point's fields, which get the control-point rule and their own
 * limits. It needs the controls to exist, which is why the constructor calls it after buildWindow.
 */
#include "configurator/ui/gps_conf_form.h"
#include "configurator/ui/typing_filter.h"

#include <QComboBox>
#include <QLineEdit>

namespace tarnel {

namespace {
    // Zero is the value TypingFilter reads as no limit, so these fields take text of any length.
    constexpr int NoLimit = 0;
}

// Which rule and which typing limit each field has.
void TGpsConfForm::bindTypingRules()
{
    struct Binding {
        QWidget* field;
        // An empty rule lets any character in, leaving only the length limit.
        std::optional<KeyRule> rule;
        int maxLength;
    };
    const Binding bindings[] = {
        { DevIP, KeyRule::ipKeyPress, NoLimit },
        { Netmask, KeyRule::ipKeyPress, NoLimit },
        { DefGW, KeyRule::ipKeyPress, NoLimit },
        { ip, KeyRule::ipKeyPress, NoLimit },
        { port, KeyRule::EditKeyPress, NoLimit },
        { Edit6, KeyRule::PassEdit, 8 },
        { Edit1, KeyRule::EditKeyPress, 3 },
        { Edit2, KeyRule::EditKeyPress, 5 },
        { CounterTime, KeyRule::EditKeyPress, NoLimit },
        { CounterTime34, KeyRule::EditKeyPress, NoLimit },
        { AnalogTime, KeyRule::EditKeyPress, NoLimit },
        { Ain1, KeyRule::EditKeyPress, 4 },
        { Ain2, KeyRule::EditKeyPress, 4 },
        { Usr1, KeyRule::EditKeyPress, 2 },
        { Usr2, KeyRule::EditKeyPress, 2 },
        // bit64Click sets the key's length.
        { WiFiKey, KeyRule::WiFiKeyKeyPress, NoLimit },
        { WiFiName, KeyRule::PassEdit, 35 },
    };
    // attach makes the filter a child of the field, so the filter lives exactly as long as the
    // field does.
    for (const Binding& binding : bindings)
        TypingFilter::attach(binding.field, binding.rule, binding.maxLength);

    for (int n = 1; n <= 3; ++n) {
        const ControlPoint point = controlPoint(n);
        const std::pair<QLineEdit*, int> fields[]
            = { { point.latd, 2 }, { point.latm, 2 }, { point.latmm, 5 }, { point.lond, 3 },
                  { point.lonm, 2 }, { point.lonmm, 5 }, { point.rad, NoLimit } };
        for (const auto& [field, maxLength] : fields)
            TypingFilter::attach(field, KeyRule::ControlPointKeyPress, maxLength);
        // The hemisphere drop-downs have no key rule: any one character may be typed into their
        // text part.
        TypingFilter::attach(point.ns, std::nullopt, 1);
        TypingFilter::attach(point.ew, std::nullopt, 1);
        TypingFilter::attach(point.tel, KeyRule::Point1TelKeyPress, NoLimit);
    }
}

} // namespace tarnel
