// Passwords that Russian and Ukrainian speakers typically choose, for the strength check's
// test (strength_cyrillic.test.js) and benchmark (bench/strength.bench.mjs). Every case is
// {password, plain, pattern}: plain when the password is one word or name in any spelling or
// layout (the goal: under 10^6 guesses), else the word with digits, a year, capitals or l33t
// added (the goal: under 10^8).
//
// Where the patterns come from:
//   - first names with a birth year or a short number, pet names with digits and words typed
//     with the keyboard left in the English layout (ghbdtn = привет, gfhjkm = пароль) are the
//     shapes that published analyses of the large Russian-language password leaks (the 2014
//     mail.ru, Yandex and Rambler dumps, and the cracked-hash statistics of password-recovery
//     tools since) keep finding among the most common, after digit-only and keyboard
//     passwords;
//   - the names are those of the names list (tools/data/names): the most common of Russia's
//     ranked list and their Ukrainian forms and everyday short forms;
//   - the pet names and words of affection are those of everyday speech (котик "kitty", зайка
//     "bunny", сонечко "little sun", ластівка "swallow"), the words love songs and messages
//     are made of;
//   - Latin spellings: the official Ukrainian and Russian transliterations and the spellings
//     people type where no rule is followed (j for й and for я/ю as in ja, ju; h for х; x for
//     кс; soft signs dropped), as seen in e-mail addresses and social-network user names;
//   - capitals, l33t (0 for о, @ for а, 3 for е, 1 for і) and appended years follow the
//     English habits that the reference estimator already models.
// Each word below is written once; the variants (spelling, layout, capitals, digits) are
// made from it by the rules at the end, the same on every run.

/** Russian ЙЦУКЕН and Ukrainian letters -> the Latin key that types them. */
const KEYS = {
  й: 'q', ц: 'w', у: 'e', к: 'r', е: 't', н: 'y', г: 'u', ш: 'i', щ: 'o', з: 'p', х: '[', ъ: ']',
  ф: 'a', ы: 's', в: 'd', а: 'f', п: 'g', р: 'h', о: 'j', л: 'k', д: 'l', ж: ';', э: "'",
  я: 'z', ч: 'x', с: 'c', м: 'v', и: 'b', т: 'n', ь: 'm', б: ',', ю: '.', ё: '`',
  і: 's', ї: ']', є: "'", ґ: '\\',
};
export const otherLayout = (w) => [...w.toLowerCase()].map((c) => KEYS[c] ?? c).join('');

// [Cyrillic word, Latin spellings people type (the first one the official one)]
const NAMES = [
  ['олена', 'olena', 'elena', 'alena'],
  ['дмитро', 'dmytro', 'dmitro'],
  ['дмитрий', 'dmitriy', 'dmitry', 'dmitrij', 'dmitri'],
  ['дима', 'dima'],
  ['александр', 'aleksandr', 'alexandr', 'alexander'],
  ['олександр', 'oleksandr', 'olexandr'],
  ['саша', 'sasha', 'sascha'],
  ['сашко', 'sashko'],
  ['наташа', 'natasha'],
  ['наталья', 'natalya', 'natalia', 'natalja'],
  ['наталія', 'nataliia', 'natalia'],
  ['екатерина', 'ekaterina', 'yekaterina', 'katerina'],
  ['катерина', 'kateryna', 'katerina'],
  ['катя', 'katya', 'katja', 'katia'],
  ['максим', 'maksim', 'maxim', 'maksym'],
  ['сергей', 'sergey', 'sergei', 'serhey'],
  ['сергій', 'serhii', 'sergiy', 'sergii'],
  ['андрей', 'andrey', 'andrei'],
  ['андрій', 'andrii', 'andriy'],
  ['алексей', 'aleksey', 'alexey', 'aleksei'],
  ['олексій', 'oleksii', 'oleksiy'],
  ['юлия', 'yuliya', 'julia', 'yulia'],
  ['юля', 'yulya', 'julya', 'yulia'],
  ['татьяна', 'tatyana', 'tatiana'],
  ['тетяна', 'tetyana', 'tetiana'],
  ['таня', 'tanya', 'tanja'],
  ['оксана', 'oksana', 'oxana'],
  ['ирина', 'irina'],
  ['ірина', 'iryna'],
  ['ольга', 'olga'],
  ['оля', 'olya', 'olja'],
  ['светлана', 'svetlana'],
  ['світлана', 'svitlana'],
  ['мария', 'mariya', 'maria'],
  ['марія', 'mariia', 'mariya'],
  ['маша', 'masha'],
  ['анастасия', 'anastasiya', 'anastasia'],
  ['настя', 'nastya', 'nastja'],
  ['владимир', 'vladimir', 'wladimir'],
  ['володимир', 'volodymyr'],
  ['вова', 'vova'],
  ['евгений', 'evgeniy', 'evgeny', 'yevgeniy'],
  ['женя', 'zhenya', 'jenya', 'zhenja'],
  ['ксения', 'kseniya', 'ksenia', 'xenia'],
  ['ксюша', 'ksyusha', 'ksusha'],
  ['тарас', 'taras'],
  ['богдан', 'bogdan', 'bohdan'],
  ['назар', 'nazar'],
  ['юрий', 'yuriy', 'yuri', 'jurij'],
  ['николай', 'nikolay', 'nikolai'],
  ['микола', 'mykola'],
  ['коля', 'kolya', 'kolja'],
  ['виктория', 'viktoriya', 'victoria', 'viktoria'],
  ['вика', 'vika'],
  ['лена', 'lena'],
  ['денис', 'denis'],
  ['артём', 'artyom', 'artem'],
  ['иван', 'ivan'],
  ['іван', 'ivan'],
  ['роман', 'roman'],
  ['игорь', 'igor'],
  ['ігор', 'ihor'],
  ['людмила', 'lyudmila', 'ludmila', 'ljudmila'],
  ['галина', 'galina', 'halyna'],
  ['любовь', 'lyubov', 'lubov', 'ljubov'],
  ['надежда', 'nadezhda', 'nadejda'],
  ['надія', 'nadiya', 'nadia'],
];

const WORDS = [
  ['котик', 'kotik'],
  ['зайка', 'zayka', 'zaika', 'zajka'],
  ['зайчик', 'zaychik', 'zaichik', 'zajchik'],
  ['солнышко', 'solnyshko', 'solnishko'],
  ['сонечко', 'sonechko'],
  ['ластівка', 'lastivka'],
  ['ласточка', 'lastochka'],
  ['малыш', 'malysh', 'malish'],
  ['малышка', 'malyshka', 'malishka'],
  ['кохання', 'kokhannya', 'kohannya', 'kohanya'],
  ['кохана', 'kokhana', 'kohana'],
  ['любимая', 'lyubimaya', 'lubimaya', 'ljubimaja'],
  ['любовь', 'lyubov', 'lubov'],
  ['киця', 'kytsya', 'kicya', 'kitsya'],
  ['рыбка', 'rybka', 'ribka'],
  ['пупсик', 'pupsik'],
  ['лапочка', 'lapochka'],
  ['серденько', 'serdenko'],
  ['золотко', 'zolotko'],
  ['ангел', 'angel'],
  ['принцесса', 'printsessa', 'princessa'],
  ['мишка', 'mishka'],
  ['привет', 'privet', 'privjet'],
  ['пароль', 'parol'],
  ['щастя', 'shchastya', 'schastya', 'shastya'],
  ['счастье', 'schastye', 'schastie'],
  ['жизнь', 'zhizn', 'jizn'],
  ['україна', 'ukraina', 'ukrayina'],
  ['киев', 'kiev'],
  ['київ', 'kyiv', 'kiiv'],
  ['москва', 'moskva'],
  ['весна', 'vesna'],
  ['зима', 'zima'],
  ['свобода', 'svoboda'],
  ['семья', 'semya', 'semja'],
  ['родина', 'rodina'],
];

/** One word or name in each spelling and in the other layout, then with additions. */
export function makeCyrillicCorpus() {
  const cases = [];
  const seen = new Set();
  const add = (password, plain, pattern) => {
    if (seen.has(password)) return;
    seen.add(password);
    cases.push({ password, plain, pattern });
  };
  const cap = (w) => w.charAt(0).toUpperCase() + w.slice(1);
  const YEARS = ['1985', '1990', '1995', '2000', '2005', '2010', '88', '93', '07'];
  const TAILS = ['123', '1', '777', '12345', '2024', '0101'];
  const leet = (w) => w.replace(/o/g, '0').replace(/a/g, '@').replace(/e/g, '3');
  const leetCyrillic = (w) => w.replace(/о/g, '0').replace(/а/g, '@');
  [...NAMES, ...WORDS].forEach(([cyr, ...latin], k) => {
    const kind = k < NAMES.length ? 'name' : 'word';
    add(cyr, true, `${kind} in Cyrillic`);
    add(cap(cyr), true, `${kind} in Cyrillic, capital`);
    latin.forEach((l, s) => add(l, true, `${kind}, ${s === 0 ? 'usual' : 'other'} Latin spelling`));
    add(otherLayout(cyr), true, `${kind} typed in the English layout`);
    // Additions, one of each kind per word, rotating through the tails and years.
    const l = latin[k % latin.length];
    add(cap(l) + YEARS[k % YEARS.length], false, `${kind} in Latin, capital, year`);
    add(l + TAILS[k % TAILS.length], false, `${kind} in Latin, digits`);
    add(cyr + YEARS[(k + 3) % YEARS.length], false, `${kind} in Cyrillic, year`);
    add(otherLayout(cyr) + TAILS[(k + 2) % TAILS.length], false, `${kind} in the English layout, digits`);
    if (/[oae]/.test(l)) add(leet(l), false, `${kind} in Latin, l33t`);
    if (/[оа]/.test(cyr)) add(cap(leetCyrillic(cyr)) + '!', false, `${kind} in Cyrillic, l33t, capital, symbol`);
    add(l.toUpperCase(), false, `${kind} in Latin, all capitals`);
  });
  return cases;
}
