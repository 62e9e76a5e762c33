/*
 * Turns the command line into Options and answers the key-name and file-kind lookups the rest of
 * the program needs. parse_options walks the arguments once, splits any --name=value, and fills
 * the fields through the value lambda and the parse helpers. letter_key and key_by_name turn key
 * names into BIOS key words for --keys. After the loop it builds one key schedule, sorted by
 * retrace, from --mode, --keys and --frames. It then checks how the options combine and turns on
 * headless for --contact-sheet and --video. A failure returns false with a one-line message in
 * *error.
 */
#include "platform/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/keyboard.h"

namespace {

// Accepts only 1 to 12 decimal digits, so no sign, space or empty value passes and strtoll cannot
// overflow: 999999999999 fits in long long. Every caller therefore refuses negative numbers.
bool parse_number(const std::string& s, long long* out) {
    if (s.empty() || s.size() > 12) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *out = std::strtoll(s.c_str(), nullptr, 10);
    return true;
}

// Scan codes of the letters and digits on a US keyboard.
word letter_key(char c) {
    static const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // The letters of each row have consecutive scan codes starting at first[r]; 'q' is row 1,
    // index 0, scan 0x10.
    static const int first[] = {0x02, 0x10, 0x1E, 0x2C};
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int r = 0; r < 4; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == lower) return static_cast<word>((first[r] + i) << 8 | static_cast<unsigned char>(c));
    // A character outside the table gets scan code 0 and only the character.
    return static_cast<word>(static_cast<unsigned char>(c));
}

// The sizes a video is made in: 4:3, the picture's rows an equal number of
// lines tall before the smooth scaling.
bool parse_video_size(const std::string& s, Options* o) {
    // Only these four exact spellings pass; any other text, such as 800x600, is refused.
    static const int sizes[][2] = {{640, 480}, {960, 720}, {1280, 960}, {1440, 1080}};
    for (const auto& size : sizes) {
        if (s == std::to_string(size[0]) + "x" + std::to_string(size[1])) {
            o->video_width = size[0];
            o->video_height = size[1];
            return true;
        }
    }
    return false;
}

}  // namespace

std::string video_kind(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // An extension counts only after the last slash: 'out.d/video' has none, and 'clip.MP4' gives
    // 'mp4'.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "mp4" || ext == "mkv" || ext == "webm") return ext;
    return "";
}

word key_by_name(const std::string& raw) {
    std::string name = raw;
    // A single character goes to letter_key before any lowering, so its case is kept.
    if (name.size() == 1) return letter_key(name[0]);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "esc" || name == "escape") return KEY_ESC;
    if (name == "enter" || name == "return") return KEY_ENTER;
    if (name == "up") return KEY_UP;
    if (name == "down") return KEY_DOWN;
    if (name == "left") return 0x4B00;
    if (name == "right") return 0x4D00;
    if (name == "space") return 0x3920;
    if (name == "tab") return 0x0F09;
    if (name == "backspace") return 0x0E08;
    // f1 to f10 have consecutive scan codes from 0x3B and no character; f3 gives (0x3B + 2) << 8 =
    // 0x3D00, while f0 or f11 fall through to 0.
    if (name.size() >= 2 && name[0] == 'f') {
        long long f;
        if (parse_number(name.substr(1), &f) && f >= 1 && f <= 10) return static_cast<word>((0x3B + f - 1) << 8);
    }
    // 0 means an unknown name, and parse_options refuses a --keys item that gets it.
    return 0;
}

bool parse_options(int argc, char** argv, Options* o, std::string* error) {
    // A value comes after the option or after '=' in it (--mode=4).
    std::string attached;
    bool has_attached = false;
    // Takes the value after '=' if there was one, or else consumes the next argument by advancing
    // i. It clears has_attached so the check after the option knows the value was used.
    auto value = [&](int& i, const std::string& flag, std::string* out) {
        if (has_attached) {
            *out = attached;
            has_attached = false;
            return true;
        }
        if (i + 1 >= argc) {
            *error = flag + " needs a value";
            return false;
        }
        *out = argv[++i];
        return true;
    };
    std::vector<ScheduledKey> listed;
    bool video_size_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Reset for each argument so an '=' value never carries over to the next one.
        has_attached = false;
        // Only long options are split at '='; -h stays whole.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            const std::size_t eq = a.find('=');
            if (eq != std::string::npos) {
                attached = a.substr(eq + 1);
                has_attached = true;
                a.resize(eq);
            }
        }
        std::string v;
        long long num;
        if (a == "--headless")
            o->headless = true;
        else if (a == "--fullscreen")
            o->fullscreen = true;
        else if (a == "--trace")
            o->trace = true;
        else if (a == "--help" || a == "-h")
            o->help = true;
        else if (a == "--version")
            o->version = true;
        else if (a == "--mode") {
            if (!value(i, a, &v)) return false;
            // The number must be 0 to 6, since parse_number already refuses a sign.
            if (!parse_number(v, &num) || num > 6) {
                *error = "--mode takes a menu line from 0 to 6, not '" + v + "'";
                return false;
            }
            o->mode = static_cast<int>(num);
        } else if (a == "--frames") {
            if (!value(i, a, &v)) return false;
            if (!parse_number(v, &num)) {
                *error = "--frames takes a retrace number, not '" + v + "'";
                return false;
            }
            // Any digit string up to 12 digits is taken; the Esc for it is added after the loop.
            o->frames = num;
        } else if (a == "--record") {
            if (!value(i, a, &o->record_dir)) return false;
        } else if (a == "--overwrite") {
            o->overwrite = true;
        } else if (a == "--video") {
            if (!value(i, a, &o->video_file)) return false;
        } else if (a == "--video-size") {
            if (!value(i, a, &v)) return false;
            if (!parse_video_size(v, o)) {
                *error = "--video-size takes 640x480, 960x720, 1280x960 or 1440x1080, not '" + v + "'";
                return false;
            }
            video_size_given = true;
        } else if (a == "--lossless") {
            o->lossless = true;
        } else if (a == "--data") {
            if (!value(i, a, &o->data_file)) return false;
        } else if (a == "--contact-sheet") {
            if (!value(i, a, &o->contact_sheet)) return false;
        } else if (a == "--keys") {
            if (!value(i, a, &v)) return false;
            std::size_t start = 0;
            // Items are read one per comma. An empty item, such as the one after a trailing comma
            // in '40:down,', has no colon and is refused.
            while (start <= v.size()) {
                const std::size_t comma = v.find(',', start);
                const std::string item =
                    v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                const std::size_t colon = item.find(':');
                long long at;
                word key = 0;
                if (colon == std::string::npos || !parse_number(item.substr(0, colon), &at) ||
                    (key = key_by_name(item.substr(colon + 1))) == 0) {
                    *error =
                        "--keys takes RETRACE:KEY,... (keys: esc, enter, up, down, left, right, space, tab, f1-f10 or "
                        "one character), not '" +
                        item + "'";
                    return false;
                }
                // '40:down,41:enter' gives {40, KEY_DOWN} and then {41, KEY_ENTER}.
                listed.push_back({static_cast<std::uint64_t>(at), key});
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--scene") {
            if (!value(i, a, &v)) return false;
            if (!parse_number(v, &num) || num < 1 || num > SHOW_SCENES) {
                *error = "--scene takes a scene number from 1 to " + std::to_string(SHOW_SCENES) + ", not '" + v + "'";
                return false;
            }
            o->scene = static_cast<int>(num);
        } else if (a == "--scale") {
            if (!value(i, a, &v)) return false;
            if (v != "sharp" && v != "integer" && v != "smooth") {
                *error = "--scale takes sharp, integer or smooth, not '" + v + "'";
                return false;
            }
            o->scale = v;
        } else if (a == "--volume") {
            if (!value(i, a, &v)) return false;
            if (!parse_number(v, &num) || num > 100) {
                *error = "--volume takes a volume from 0 to 100, not '" + v + "'";
                return false;
            }
            o->volume = static_cast<int>(num);
        } else {
            *error = "unknown option '" + a + "' (try --help)";
            return false;
        }
        // Still set means the option took no value, as with --headless=1, and that is an error.
        if (has_attached) {
            *error = a + " takes no value";
            return false;
        }
    }
    // The menu's answer comes first: Down once a retrace, then Enter.
    if (o->mode >= 0) {
        // Mode N becomes N Downs at retraces 1 to N and an Enter at N + 1; mode 2 gives Down at 1
        // and 2, then Enter at 3.
        for (int d = 0; d < o->mode; ++d) o->keys.push_back({static_cast<std::uint64_t>(1 + d), KEY_DOWN});
        o->keys.push_back({static_cast<std::uint64_t>(1 + o->mode), KEY_ENTER});
    }
    o->keys.insert(o->keys.end(), listed.begin(), listed.end());
    if (o->frames >= 0) o->keys.push_back({static_cast<std::uint64_t>(o->frames), KEY_ESC});
    // The stable sort keeps keys on the same retrace in order: menu keys, then --keys as listed,
    // then the Esc of --frames.
    std::stable_sort(o->keys.begin(), o->keys.end(),
                     [](const ScheduledKey& a, const ScheduledKey& b) { return a.retrace < b.retrace; });
    // The combination checks run after the loop, so the options may be given in any order.
    if (!o->contact_sheet.empty() && o->scene) {
        *error = "--contact-sheet runs the whole show; leave out --scene";
        return false;
    }
    // Set before the --record check below, so --record is accepted with --contact-sheet or --video
    // alone.
    if (!o->contact_sheet.empty()) o->headless = true;
    if (!o->video_file.empty()) {
        if (!o->contact_sheet.empty()) {
            *error = "--video and --contact-sheet cannot be combined";
            return false;
        }
        const std::string kind = video_kind(o->video_file);
        if (kind.empty()) {
            *error = "--video writes .mp4, .mkv or .webm files, not '" + o->video_file + "'";
            return false;
        }
        // Of the three kinds, only .mkv takes the lossless picture and sound that usage_text
        // names.
        if (o->lossless && kind != "mkv") {
            *error = "--lossless needs a .mkv file";
            return false;
        }
        o->headless = true;
    } else if (o->lossless || video_size_given) {
        *error = std::string(o->lossless ? "--lossless" : "--video-size") + " needs --video FILE";
        return false;
    }
    if (o->overwrite && o->record_dir.empty()) {
        *error = "--overwrite needs --record DIR";
        return false;
    }
    // --record needs headless, given by the user or set above by --contact-sheet or --video.
    if (!o->record_dir.empty() && !o->headless) {
        *error = "--record needs --headless";
        return false;
    }
    return true;
}

// The help text, with the program name in its first line; the option spellings match those
// parse_options accepts.
std::string usage_text(const char* program) {
    return std::string("usage: ") + program +
           " [options]\n"
           "Plays VORN, a real-time audiovisual show by KELVO, in a window with sound.\n"
           "Options take their value after a space or after '=' (--mode 4, --mode=4).\n"
           "\n"
           "  --mode N            answer the mode menu with line N (0-6); the menu is still shown\n"
           "  --scene N           start at scene N (1-29), the song in step: the show runs from\n"
           "                      the start unseen and unheard until scene N begins\n"
           "  --fullscreen        start in fullscreen (Alt+Enter or F11 toggles)\n"
           "  --scale S           how the window scales the 4:3 picture: sharp (default; whole\n"
           "                      pixels, then smoothed to fit), smooth (smoothed only) or integer\n"
           "                      (whole multiples of 640 x 400 with black borders, 16:10)\n"
           "  --volume V          sound volume 0-100 (default 100)\n"
           "  --headless          no window and no sound device: run on a virtual clock, as fast\n"
           "                      as the machine allows, with the same result every time\n"
           "  --record DIR        with --headless: write DIR/frame-NNNNNN.png at every retrace\n"
           "                      (70.086 a second) and the sound to DIR/audio.wav\n"
           "  --overwrite         with --record: first remove the frames and sound of an older\n"
           "                      recording in DIR (without it such a DIR is refused)\n"
           "  --video FILE        run headless into a video file through ffmpeg: .mp4 (H.264 and\n"
           "                      AAC), .mkv (the same, or FFV1 and FLAC with --lossless) or\n"
           "                      .webm (VP9 and Opus)\n"
           "  --video-size WxH    640x480, 960x720 (default), 1280x960 or 1440x1080\n"
           "  --lossless          with a .mkv --video: lossless picture and sound\n"
           "  --frames N          press Esc at retrace N\n"
           "  --keys LIST         press keys at retraces, e.g. 40:down,41:enter,9000:esc\n"
           "  --data FILE         the data file (default: VORN.EXE in the current directory,\n"
           "                      then beside the program, then in ../share/vorn from there)\n"
           "  --trace             print 'scene N retrace R order O row W' as each scene starts\n"
           "  --contact-sheet F   run headless and write F.png: a frame from the middle of\n"
           "                      every scene, labelled with its number\n"
           "  --help, --version\n"
           "\n"
           "The mode menu (Up/Down, Enter) offers seven ways to show the frames:\n"
           "  0  18-bit truecolour, Mode X          each pixel's red, green and blue on three\n"
           "  1  18-bit truecolour, VESA, nonlinear lines of its own, as the VGA shows 18 bits:\n"
           "  2  18-bit truecolour, VESA, linear    darker, with fine lines\n"
           "  3  24-bit truecolour, VESA, nonlinear full colour over the full height: these two\n"
           "  4  24-bit truecolour, VESA, linear    look best on a modern screen\n"
           "  5  32-bit truecolour, VESA, nonlinear full colour, a quarter less tall (black\n"
           "  6  32-bit truecolour, VESA, linear    bands above and below)\n"
           "\n"
           "Keys in the window (the show itself knows only the menu keys and Esc):\n"
           "  Esc                 end the show (the end screen stays until a key)\n"
           "  F11, Alt+Enter      fullscreen on and off\n"
           "  F12                 save a screenshot, vorn-YYYYMMDD-HHMMSS.png (4:3), here\n"
           "  P, Pause            pause picture and sound; again to go on\n"
           "  +, -                sound volume up and down\n"
           "  PageDown            the next scene\n"
           "  PageUp              back to the start of this scene (within its first second:\n"
           "                      the scene before)\n"
           "  Home                back to scene 1\n";
}
