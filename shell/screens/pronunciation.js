// How to say the NATO words, per interface language: 36 entries each, in the reference
// table's order (A to Z, then 0 to 9). The English list is the spoken form of the ICAO
// radiotelephony alphabet; the Ukrainian and Russian lists write the same words the way
// speakers of those languages read them out.

/** @type {Readonly<Record<string, readonly string[]>>} */
export const PRONUNCIATIONS = Object.freeze({
  en: [
    'AL-FAH', 'BRAH-VOH', 'CHAR-LEE', 'DELL-TAH', 'ECK-OH', 'FOKS-TROT', 'GOLF', 'HOH-TELL', 'IN-DEE-AH',
    'JEW-LEE-ETT', 'KEY-LOH', 'LEE-MAH', 'MIKE', 'NO-VEM-BER', 'OSS-CAH', 'PAH-PAH', 'KEH-BECK', 'ROW-ME-OH',
    'SEE-AIR-RAH', 'TANG-GO', 'YOU-NEE-FORM', 'VIK-TAH', 'WISS-KEY', 'ECKS-RAY', 'YANG-KEY', 'ZOO-LOO',
    'ZE-RO', 'WUN', 'TOO', 'TREE', 'FOW-ER', 'FIFE', 'SIX', 'SEV-EN', 'AIT', 'NIN-ER',
  ],
  ru: [
    'Альфа', 'Браво', 'Чарли', 'Дельта', 'Эхо', 'Фокстрот', 'Гольф', 'Хотел', 'Индия', 'Джульетт', 'Кило',
    'Лима', 'Майк', 'Новембер', 'Оскар', 'Папа', 'Кебек', 'Ромео', 'Сьерра', 'Танго', 'Юниформ', 'Виктор',
    'Уиски', 'Экс-рей', 'Янки', 'Зулу', 'Зиро', 'Ван', 'Ту', 'Три', 'Фоуэр', 'Файф', 'Сикс', 'Севен', 'Эйт',
    'Найнер',
  ],
  uk: [
    'Альфа', 'Браво', 'Чарлі', 'Дельта', 'Ехо', 'Фокстрот', 'Гольф', 'Хотел', 'Індія', 'Джульєтт', 'Кіло',
    'Ліма', 'Майк', 'Новембер', 'Оскар', 'Папа', 'Кебек', 'Ромео', 'Сьєрра', 'Танго', 'Юніформ', 'Віктор',
    'Віскі', 'Ікс-рей', 'Янкі', 'Зулу', 'Зіро', 'Ван', 'Ту', 'Трі', 'Фоуер', 'Файф', 'Сікс', 'Севен', 'Ейт',
    'Найнер',
  ],
});

/**
 * The pronunciation list of a language; English for a language without its own.
 * @param {string} lang
 * @returns {readonly string[]}
 */
export function pronunciationsFor(lang) {
  return PRONUNCIATIONS[lang] ?? PRONUNCIATIONS.en;
}
