// The keys of the tables, shared by the build script that writes them and
// the program that looks them up: distinct words that look like those of
// a word list (a varying prefix of letters and the number in base 36), and
// numbers spread over the whole u64 range.

pub const WORDS: usize = 1_000_000;
pub const NUMBERS: usize = 100_000;

/// The keys of the ordered map, in order; each one's value is its position.
pub const LEVELS: [&str; 4] = ["trace", "debug", "info", "warn"];
/// The keys of the ordered set, in order.
pub const STEPS: [&str; 3] = ["fetch", "build", "test"];

pub fn word(i: usize) -> String {
    let mut state = (i as u64 + 1).wrapping_mul(0x9e37_79b9_7f4a_7c15);
    state ^= state >> 29;
    let mut text = String::with_capacity(16);
    for j in 0..(state % 7) as usize {
        text.push((b'a' + ((state >> (8 * j + 3)) % 26) as u8) as char);
    }
    text.push('-');
    let mut n = i;
    loop {
        text.push(char::from_digit((n % 36) as u32, 36).unwrap());
        n /= 36;
        if n == 0 {
            break;
        }
    }
    text
}

/// A word that is not a key: keys have one `-`.
pub fn absent_word(i: usize) -> String {
    format!("{}-", word(i))
}

/// The value of word i.
pub fn word_value(i: usize) -> u32 {
    (i as u32).wrapping_mul(2_654_435_761)
}

/// Number i: odd multiples of a large odd constant, all distinct.
pub fn number(i: usize) -> u64 {
    (2 * i as u64 + 1).wrapping_mul(0xd6e8_feb8_6659_fd93)
}

/// A number that is not a key: the keys are odd.
pub fn absent_number(i: usize) -> u64 {
    number(i) ^ 1
}
