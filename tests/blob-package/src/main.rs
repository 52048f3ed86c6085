//! Looks every key of the blobs up: each is found with its value, and no
//! absent key is found. Prints what it checked.

#[path = "../keys.rs"]
mod keys;

macro_rules! blob {
    ($name:literal) => {
        include_bytes!(concat!(env!("OUT_DIR"), "/", $name, ".zelk"))
    };
}

static WORDS: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(blob!("words"));
static NUMBERS: zelk::blob::Set<u64> = zelk::blob::Set::new(blob!("numbers"));

macro_rules! small {
    ($($name:literal: $v:ty = $values:expr;)*) => {$({
        static MAP: zelk::blob::Map<&str, $v> = zelk::blob::Map::new(blob!($name));
        let values: [$v; 3] = $values;
        assert_eq!(MAP.len(), 3, $name);
        for (key, value) in ["first", "second", "third"].into_iter().zip(values) {
            assert_eq!(MAP.get(key), Some(value), "{} {key}", $name);
        }
        assert_eq!(MAP.get("fourth"), None, $name);
        assert_eq!(MAP.iter().count(), 3, $name);
    })*};
}

fn main() {
    assert_eq!(WORDS.len(), keys::WORDS);
    for i in 0..keys::WORDS {
        assert_eq!(
            WORDS.get(&keys::word(i)),
            Some(keys::word_value(i)),
            "word {i}"
        );
        assert_eq!(WORDS.get(&keys::absent_word(i)), None, "absent word {i}");
    }
    assert_eq!(WORDS.iter().count(), keys::WORDS);

    assert_eq!(NUMBERS.len(), keys::NUMBERS);
    for i in 0..keys::NUMBERS {
        assert!(NUMBERS.contains(&keys::number(i)), "number {i}");
        assert!(
            !NUMBERS.contains(&keys::absent_number(i)),
            "absent number {i}"
        );
    }
    assert_eq!(NUMBERS.iter().count(), keys::NUMBERS);

    let long = "x".repeat(300);
    small! {
        "u8": u8 = [0, 1, u8::MAX];
        "u16": u16 = [0, 1, u16::MAX];
        "u32": u32 = [0, 1, u32::MAX];
        "u64": u64 = [0, 1, u64::MAX];
        "u128": u128 = [0, 1, u128::MAX];
        "usize": usize = [0, 1, usize::MAX];
        "i8": i8 = [i8::MIN, -1, i8::MAX];
        "i16": i16 = [i16::MIN, -1, i16::MAX];
        "i32": i32 = [i32::MIN, -1, i32::MAX];
        "i64": i64 = [i64::MIN, -1, i64::MAX];
        "i128": i128 = [i128::MIN, -1, i128::MAX];
        "isize": isize = [isize::MIN, -1, isize::MAX];
        "bool": bool = [true, false, true];
        "char": char = ['a', 'é', '\u{10ffff}'];
        "str": &str = ["one", "", "naïve"];
        "string": &str = ["1", "", long.as_str()];
        "bytes": &[u8] = [b"\x00", b"", b"\xff\xfe"];
        "byte_vec": &[u8] = [&[1], &[], &[7; 300]];
    }
    println!(
        "found {} words, {} numbers and 18 small maps' entries with their values, and no absent key",
        WORDS.len(),
        NUMBERS.len()
    );
}
