/*
 * Reads frequency and mode from a radio through the Hamlib library, behind the RadioLink
 * interface. open() creates a handle, configures it and connects; read() works only after that
 * succeeded, and close() undoes as many of those steps as were done. m_rig and m_opened record how
 * far opening got. Failures come back as sentences, with library codes worded by
 * DescribeRadioError. ListRadioModels needs no connected radio and shares only the quietening of
 * the library.
 */
#include "core/radio/HamlibRadio.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include <hamlib/rig.h>

namespace vardel {

namespace {

// The library writes its diagnostics to standard error unless told otherwise; once is enough
// and must happen before any radio is made.
void QuietenLibrary() {
    static std::once_flag quietened;
    std::call_once(quietened, [] { rig_set_debug(RIG_DEBUG_NONE); });
}

class HamlibRadio final : public RadioLink {
public:
    explicit HamlibRadio(const RadioSettings& settings) : m_settings(settings) {}
    ~HamlibRadio() override { close(); }

    RadioOutcome open() override {
        // Opening again first drops the previous handle, which would otherwise be lost when m_rig
        // is overwritten.
        close();
        QuietenLibrary();
        // Over the network the model chosen in the settings is ignored and the fixed network model
        // is used.
        const int model = m_settings.link == RadioLinkKind::Network ? kNetworkRadioModel : m_settings.model;
        m_rig = rig_init(model);
        if (m_rig == nullptr) {
            return {"The radio library does not know radio model " + std::to_string(model) + "."};
        }
        std::string failure = configure();
        if (failure.empty()) {
            const int code = rig_open(m_rig);
            if (code == RIG_OK) {
                m_opened = true;
                // The library otherwise answers from its cache for a while, which would hide both
                // a retuned radio and a dead one.
                rig_set_cache_timeout_ms(m_rig, HAMLIB_CACHE_ALL, 0);
                return {};
            }
            failure = "Could not connect to the radio at " + RadioPathname(m_settings) + ": " +
                      DescribeRadioError(code);
        }
        close();
        return {failure};
    }

    // The caller's reading is filled in only after both queries and the frequency check have
    // succeeded, so a failure never leaves half a reading. A failed query does not close the
    // connection; the caller may read again or call close().
    RadioOutcome read(RadioReading& reading) override {
        if (!m_opened) {
            return {"The radio is not connected."};
        }
        freq_t frequency = 0;
        int code = rig_get_freq(m_rig, RIG_VFO_CURR, &frequency);
        if (code != RIG_OK) {
            return {"Could not read the radio's frequency: " + DescribeRadioError(code)};
        }
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = 0;
        code = rig_get_mode(m_rig, RIG_VFO_CURR, &mode, &width);
        if (code != RIG_OK) {
            return {"Could not read the radio's mode: " + DescribeRadioError(code)};
        }
        // The library reports the frequency as a floating-point number, so it is checked and
        // converted before it is stored as whole hertz.
        const std::optional<std::int64_t> hertz = WholeHertz(frequency);
        if (!hertz) {
            return {"The radio reported a frequency that is not a radio frequency."};
        }
        reading.hertz = *hertz;
        const char* modeName = rig_strrmode(mode);
        reading.radioMode = modeName != nullptr ? modeName : "";
        return {};
    }

    void close() override {
        if (m_rig == nullptr) {
            return;
        }
        // rig_close answers a successful rig_open, rig_cleanup answers rig_init. When configuring
        // or connecting failed, only the cleanup runs. It frees the handle, so the pointer is
        // cleared and another close(), such as the destructor's, does nothing.
        if (m_opened) {
            rig_close(m_rig);
            m_opened = false;
        }
        rig_cleanup(m_rig);
        m_rig = nullptr;
    }

private:
    // Must run between rig_init and rig_open, since the connection is made with these values.
    // Returns an empty text on success and stops at the first setting refused. With retry at 0 the
    // library does not repeat a command that timed out, which keeps the wait for a silent radio
    // short.
    std::string configure() {
        const std::string timeout = std::to_string(kRadioTimeoutMs);
        const std::string speed = std::to_string(m_settings.speed);
        std::vector<std::pair<const char*, std::string>> values = {
            {"rig_pathname", RadioPathname(m_settings)}, {"timeout", timeout}, {"retry", "0"}};
        if (m_settings.link == RadioLinkKind::Serial) {
            values.emplace_back("serial_speed", speed);
        }
        for (const auto& [name, value] : values) {
            const int code = rig_set_conf(m_rig, rig_token_lookup(m_rig, name), value.c_str());
            if (code != RIG_OK) {
                return std::string("The radio library refused the setting ") + name + ": " +
                       DescribeRadioError(code);
            }
        }
        return {};
    }

    RadioSettings m_settings;
    // Owned by this object: set from rig_init until rig_cleanup. m_opened is true only while this
    // is not null.
    RIG* m_rig = nullptr;
    bool m_opened = false;
};

} // namespace

std::unique_ptr<RadioLink> MakeHamlibRadio(const RadioSettings& settings) {
    return std::make_unique<HamlibRadio>(settings);
}

// Either sign of a code gives the same wording, and an unlisted code is shown with the sign it
// came with. The texts start in lower case and end with a full stop because callers append them
// after a colon.
std::string DescribeRadioError(int code) {
    // The library returns its codes negated.
    switch (code < 0 ? -code : code) {
    case RIG_OK:
        return "no error.";
    case RIG_EINVAL:
    case RIG_EARG:
    case RIG_EDOM:
        return "a value was out of range.";
    case RIG_ECONF:
        return "the connection settings are not valid for this radio.";
    case RIG_ENOMEM:
        return "out of memory.";
    case RIG_ENIMPL:
    case RIG_ENAVAIL:
    case RIG_EDEPRECATED:
        return "this radio cannot report that.";
    case RIG_ETIMEOUT:
        return "the radio did not answer in time.";
    case RIG_EIO:
        return "the radio or its port could not be reached.";
    case RIG_EPROTO:
        return "the radio answered something that could not be understood.";
    case RIG_ERJCTED:
        return "the radio refused the command.";
    case RIG_ENTARGET:
    case RIG_EVFO:
        return "the radio's VFO could not be chosen.";
    case RIG_BUSERROR:
    case RIG_BUSBUSY:
        return "the radio's bus is busy or failing.";
    case RIG_ESECURITY:
        return "the radio server refused access.";
    case RIG_EPOWER:
        return "the radio is switched off.";
    default:
        return "the radio library failed (code " + std::to_string(code) + ").";
    }
}

std::vector<RadioModel> ListRadioModels() {
    QuietenLibrary();
    static std::once_flag loaded;
    // rig_list_foreach sees only models whose backends are loaded, so this comes first; loading
    // once serves the whole process.
    std::call_once(loaded, [] { rig_load_all_backends(); });
    std::vector<RadioModel> models;
    // The library takes a plain C callback, so the lambda cannot capture and reaches the vector
    // through the data pointer.
    rig_list_foreach(
        [](const rig_caps* caps, rig_ptr_t data) {
            auto& list = *static_cast<std::vector<RadioModel>*>(data);
            std::string maker = caps->mfg_name != nullptr ? caps->mfg_name : "";
            std::string name = caps->model_name != nullptr ? caps->model_name : "";
            // Built before maker and name are moved from below. Maker "A", name "B" and model 7
            // give "A B (7)".
            std::string label = maker + " " + name + " (" + std::to_string(caps->rig_model) + ")";
            list.push_back(
                {static_cast<int>(caps->rig_model), std::move(maker), std::move(name), std::move(label)});
            return 1; // keep going
        },
        &models);
    std::sort(models.begin(), models.end(), [](const RadioModel& a, const RadioModel& b) {
        // The model number settles ties, so models sharing maker and name keep a fixed order.
        return std::tie(a.maker, a.name, a.model) < std::tie(b.maker, b.name, b.model);
    });
    return models;
}

} // namespace vardel
