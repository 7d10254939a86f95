// QR payloads and the QR core operations: the module matrix of any text, the Wi-Fi
// network string and the vCard 3.0 contact that phone cameras understand.
//
// qr_matrix answers {"size":N,"rows":["0101...",...],"error":null}: N = 17 + 4 * version
// modules per side (21..177), one text row per module row from the top, "1" dark and
// "0" light, no quiet zone. Text that no version-40 symbol holds at the level answers
// exactly {"size":0,"rows":[],"error":"too_long"}. The text's UTF-8 bytes are encoded as
// they are; an empty text still gives a 21 x 21 symbol.
//
// Level: the first character of the level text, ASCII letters in either case: L low,
// Q quartile, H high; anything else, and an empty text, medium.
#pragma once

#include <string>
#include <string_view>

#include "qr/encoder.h"

namespace ravn {

QrEcc parse_qr_level(std::string_view level);

std::string qr_matrix_json(std::string_view text, QrEcc ecc);

enum class WifiSecurity { wpa, wep, nopass };

// "WEP" and "nopass" exactly; anything else (WPA, WPA2, empty, ...) is WPA.
WifiSecurity parse_wifi_security(std::string_view s);

// WIFI:T:<type>;S:<ssid>;[P:<password>;][H:true;];
// The password part is written for WPA and WEP (even empty) and never for nopass. In the
// SSID and password each \ ; , : " gets a backslash before it, and each line break (CR LF,
// CR or LF) becomes one space, so the payload stays one line; nothing is trimmed.
std::string qr_wifi(std::string_view ssid, std::string_view password, WifiSecurity security,
                    bool hidden);

// vCard 3.0 with line-feed line ends and none after END:VCARD. Every field is trimmed of
// Unicode whitespace; empty fields get no line. The name is cut at its last space into
// the given part (before) and the family part (after): N:<family>;<given>;;; and
// FN:<name>. Then ORG, TEL, EMAIL, URL in that order. Values are escaped by doubling each
// backslash and putting a backslash before each ; and , and each line break inside a value
// (CR LF, CR or LF) becomes one space, so no value starts a line of its own; colons stay.
std::string qr_vcard(std::string_view name, std::string_view phone, std::string_view email,
                     std::string_view organisation, std::string_view url);

// The hidden flag of qr_wifi as the caller passes it: a number text. Empty (after trimming
// Unicode whitespace), "false" and any number equal to zero mean visible; anything else hidden.
bool parse_wifi_hidden(std::string_view flag);

}  // namespace ravn
