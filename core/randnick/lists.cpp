// The word lists of the random nickname styles. Every word is used exactly as written;
// draws index these lists by position, so order and length matter.
#include "randnick/randnick.h"

namespace ravn {

// Classic and hacker base words (Captain and Ranger occur twice, as drawn).
const std::array<std::string_view, 248> kHeroWords = {
    "Alpha", "Amazon", "Angel", "Apollo", "Archer", "Argus", "Aries", "Artemis", "Athena",
    "Atlas", "Aurora", "Avenger", "Baron", "Basilisk", "Bat", "Bear", "Beast", "Behemoth",
    "Berserker", "Blaze", "Blizzard", "Bolt", "Bomber", "Bounty", "Bravo", "Breaker", "Breeze",
    "Brick", "Brimstone", "Brute", "Bullet", "Buzz", "Caesar", "Caliber", "Cannon", "Captain",
    "Cardinal", "Cat", "Centurion", "Champion", "Chaos", "Charger", "Chaser", "Chief", "Chimera",
    "Chrome", "Cipher", "Claw", "Cobra", "Comet", "Commando", "Condor", "Cosmo", "Cougar",
    "Crash", "Crimson", "Crow", "Crusader", "Crystal", "Cyclone", "Dagger", "Dawn", "Destiny",
    "Diamond", "Diesel", "Dino", "Diver", "Doom", "Dragon", "Drake", "Dread", "Droid", "Duke",
    "Dusk", "Eagle", "Echo", "Edge", "Ember", "Emperor", "Enigma", "Epsilon", "Equinox", "Knight",
    "Rogue", "Warrior", "Paladin", "Ranger", "Mage", "Warlock", "Druid", "Shadow", "Mystic",
    "Phoenix", "Griffin", "Hydra", "Minotaur", "Golem", "Wraith", "Specter", "Phantom", "Reaper",
    "Voyager", "Wanderer", "Sentinel", "Guardian", "Vanguard", "Raider", "Victor", "Conqueror",
    "Renegade", "Driver", "Genius", "River", "Pilot", "Rocket", "Tiger", "Wolf", "Hunter",
    "Rider", "Runner", "Racer", "Storm", "Thunder", "Titan", "Viking", "Ninja", "Pirate", "Joker",
    "Ace", "Hero", "Legend", "Master", "Major", "Ranger", "Scout", "Sniper", "Spark", "Star",
    "Nova", "Orbit", "Planet", "Meteor", "Galaxy", "Falcon", "Hawk", "Raven", "Panther", "Lion",
    "Shark", "Viper", "Python", "Mamba", "Jaguar", "Rhino", "Bison", "Moose", "Otter", "Fox",
    "Lynx", "Owl", "Spider", "Scorpion", "Hornet", "Wasp", "Mustang", "Bandit", "Outlaw",
    "Sheriff", "Cowboy", "Samurai", "Spartan", "Gladiator", "Monk", "Wizard", "Sage", "Prophet",
    "Oracle", "Nomad", "Pioneer", "Explorer", "Sailor", "Captain", "Admiral", "Marshal",
    "General", "Rebel", "Ghost", "Frost", "Flash", "Blade", "Arrow", "Hammer", "Anvil", "Shield",
    "Sword", "Lance", "Magnet", "Engine", "Turbo", "Piston", "Rover", "Glider", "Jet", "Laser",
    "Pixel", "Vector", "Matrix", "Logic", "Mirror", "Prism", "Quartz", "Onyx", "Cobalt", "Copper",
    "Silver", "Golden", "Iron", "Steel", "Granite", "Boulder", "Canyon", "Summit", "Glacier",
    "Volcano", "Ocean", "Island", "Harbor", "Lagoon", "Forest", "Cedar", "Maple", "Willow",
    "Thorn", "Meadow", "Valley", "Desert", "Tundra", "Sunset", "Sunrise", "Horizon", "Zenith",
    "Eclipse", "Lunar", "Solar", "Polar", "Arctic", "Tornado", "Typhoon",
};

// Internet culture, anime, comics, films and games.
const std::array<std::string_view, 203> kMemeWords = {
    "Doge", "Pepe", "Troll", "Wojak", "Chad", "Karen", "Boomer", "Zoomer", "Millennial", "Stonks",
    "MemeLord", "MemeQueen", "Leet", "Epic", "Fail", "Noob", "Pro", "Gamer", "BigBrain",
    "SmolBrain", "OkBoomer", "FeelsBadMan", "FeelsGoodMan", "SadFrog", "SuccessKid",
    "Drakeposting", "BuffDoge", "Cheems", "YOLO", "ROFL", "LMAO", "LMFAO", "LOL", "OMG", "GG",
    "AFK", "Bruh", "Yeet", "Skrrt", "Sus", "Simp", "NoCap", "Rizz", "Sigma", "Gigachad", "Based",
    "Cringe", "Vibes", "Lowkey", "Goat", "Nyan", "Rickroll", "Grumpy", "Harambe", "Shiba",
    "Floppa", "Amogus", "Impostor", "Skibidi", "Ohio", "Ratio", "Mewing", "Bonk", "Poggers",
    "Kappa", "Stonk", "Wholesome", "Bigchungus", "Dank", "Meme", "Noot", "Pingu", "Goku",
    "Vegeta", "Naruto", "Sasuke", "Kakashi", "Itachi", "Luffy", "Zoro", "Sanji", "Levi", "Eren",
    "Mikasa", "Light", "Ryuk", "Saitama", "Genos", "Gojo", "Sukuna", "Tanjiro", "Nezuko",
    "Totoro", "Pikachu", "Eevee", "Snorlax", "Gengar", "Mewtwo", "Ichigo", "Edward", "Alucard",
    "Spike", "Lelouch", "Kirito", "Senpai", "Kawaii", "Chibi", "Otaku", "Baka", "Sensei",
    "Batman", "Joker", "Robin", "Bane", "Superman", "Flash", "Aquaman", "Hulk", "Thor", "Loki",
    "Groot", "Rocket", "Thanos", "IronMan", "Deadpool", "Venom", "Wolverine", "Magneto", "Storm",
    "Gambit", "Rogue", "Hawkeye", "BlackWidow", "Spidey", "Daredevil", "Punisher", "Hellboy",
    "Shazam", "Raven", "Catwoman", "Yoda", "Vader", "Chewie", "Skywalker", "Kenobi", "Grogu",
    "Mando", "Shrek", "Donkey", "Gollum", "Gandalf", "Frodo", "Legolas", "Sauron", "Dobby",
    "Hagrid", "Dumbledore", "Neo", "Morpheus", "Terminator", "Rambo", "Rocky", "Batmobile",
    "Minion", "Gru", "Shaggy", "Scooby", "Homer", "Bart", "Rick", "Morty", "Pickle", "Heisenberg",
    "Walter", "Pinkman", "Mario", "Luigi", "Yoshi", "Sonic", "Tails", "Kirby", "Link", "Zelda",
    "Ganon", "Steve", "Creeper", "Enderman", "Kratos", "Geralt", "Ciri", "Gordon", "Chief",
    "Pacman", "Tetris", "Garfield", "Snoopy", "Stitch", "Simba", "Nemo", "Dory", "Buzz", "Woody",
    "WallE",
};

// Hacker-style handles, each used as written. As the file's own comment says, draws pick by
// position, so reordering, inserting or removing a word changes which handle a given draw yields.
// The declared length, 228, must equal the number of words: with more initializers the code does
// not compile, and with fewer the trailing elements become empty string_views that a draw could
// still return. Several handles also occur in kHeroWords or kMemeWords, for example Neo, Morpheus,
// Ghost, Frost and Cipher.
const std::array<std::string_view, 228> kHackerHandles = {
    "ZeroCool", "Malware", "Spyware", "Ransomware", "Firewall", "Hash", "Exploit", "Patch",
    "AcidBurn", "CrashOverride", "TheMentor", "LordNikon", "Jobe", "Razor", "Blade",
    "PhantomPhreak", "CerealKiller", "Iceman", "ThePlague", "Trinity", "Morpheus", "Cypher",
    "Neo", "AgentSmith", "MrRobot", "Elliot", "Darlene", "Root", "Mozzie", "DarkArmy", "DedSec",
    "WatchDogs", "AidenPearce", "Wrench", "Sitara", "SamFisher", "SolidSnake", "BigBoss",
    "Ocelot", "PsychoMantis", "GrayFox", "VulcanRaven", "LiquidSnake", "Raiden", "VenomSnake",
    "Quiet", "SkullFace", "Zero", "TheBoss", "TheSorrow", "TheEnd", "TheFear", "TheFury",
    "ThePain", "Agent47", "Hitman", "JohnWick", "BabaYaga", "TheOperator", "Six", "Ghost",
    "Nomad", "Maverick", "Ash", "Jager", "Bandit", "Kapkan", "Frost", "Valkyrie", "Caveira",
    "Blackbeard", "Pulse", "Doc", "Rook", "Sledge", "Thatcher", "Mute", "Smoke", "Glaze", "Fuze",
    "Blitz", "Twitch", "Montagne", "Legion", "Finka", "Lion", "Dokkaebi", "Vigil", "Zofia", "Ela",
    "Alibi", "Maestro", "Clash", "Kaid", "Gridlock", "Warden", "Goyo", "Amaru", "Kali", "Iana",
    "Ace", "Melusi", "Aruni", "Thunderbird", "Flores", "Osa", "Thorn", "Azami", "Solis", "Grim",
    "Sens", "Brava", "Fenrir", "CodeTalker", "DigitalGhost", "BinaryBeast", "CyberWraith",
    "NetRunner", "DataDemon", "IceWall", "PacketStorm", "LogicBomb", "Rootkit", "Keylogger",
    "Backdoor", "Trojan", "Worm", "Virus", "Adware", "Botnet", "Phisher", "Spoofer", "DDoS",
    "BruteForce", "WhiteHat", "BlackHat", "GreyHat", "Cyberpunk", "Neuromancer", "Wintermute",
    "Case", "Armitage", "DixieFlatline", "TheFinn", "Maelcum", "Major", "Batou", "Togusa",
    "Ishikawa", "LaughingMan", "PuppetMaster", "Project2501", "Section9", "Alita", "BattleAngel",
    "Gally", "Nova", "Vector", "Zapan", "DataThief", "PixelPusher", "BitShifter", "ByteMe",
    "NullPointer", "SegFault", "StackOverflow", "HeapUnderflow", "BufferOverflow", "CyberNinja",
    "DigitalSamurai", "CryptoWizard", "NetProphet", "CodeWarrior", "InfoSecGuru", "HackLord",
    "CyberQueen", "Kernel", "Daemon", "Proxy", "Sudo", "Shell", "Bash", "Script", "Kiddie",
    "Glitch", "Bug", "Payload", "Cipher", "Crypto", "Hex", "Binary", "Byte", "Bit", "Packet",
    "Socket", "Port", "Ping", "Sniffer", "Phreak", "Cracker", "Hacker", "Haxor", "Overflow",
    "Injector", "Spectre", "Meltdown", "Heartbleed", "Stuxnet", "Anon", "Matrix", "Mainframe",
    "Terminal", "Console", "Compiler", "Debugger", "Null", "Void", "Nexus", "Node", "Grid",
    "Wired", "Neon", "Chrome", "Synth", "Android", "Cyborg", "Replicant", "Glitcher",
};

// The twelve number texts are stored as strings, not integers, so the leading zeros of "007" are
// kept exactly and lengths run from one character ("0") to four ("1337", "2077", "8080"). As with
// the word lists, the declared length 12 must match the entries and their order decides what each
// draw gives.
const std::array<std::string_view, 12> kHackerNumbers = {
    "1337", "404", "007", "101", "777", "666", "88", "99", "2077", "8080", "313", "0",
};

}  // namespace ravn
