//! Looks every key of the blobs up: each is found with its value, and no
//! absent key is found; uses the whole read API on the static maps and
//! sets, the ordered ones included; reads the million-word blob from its
//! file at run time into a `Vec<u8>` and finds every key; and has altered
//! and truncated copies of it refused, with their reasons. Prints what it
//! checked.

#[path = "../keys.rs"]
mod keys;

macro_rules! blob {
    ($name:literal) => {
        include_bytes!(concat!(env!("OUT_DIR"), "/", $name, ".zelk"))
    };
}

static WORDS: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(blob!("words"));
static NUMBERS: zelk::blob::Set<u64> = zelk::blob::Set::new(blob!("numbers"));
static LEVELS: zelk::blob::OrderedMap<&str, u8> = zelk::blob::OrderedMap::new(blob!("levels"));
static STEPS: zelk::blob::OrderedSet<&str> = zelk::blob::OrderedSet::new(blob!("steps"));

/// The read API of the maps and sets, on the statics.
fn read_api() {
    assert_eq!(WORDS.check(), Ok(()));
    assert_eq!(WORDS.iter().len(), keys::WORDS);
    assert_eq!(WORDS.keys().len(), keys::WORDS);
    assert_eq!(
        WORDS.values().map(u64::from).sum::<u64>(),
        (0..keys::WORDS)
            .map(|i| u64::from(keys::word_value(i)))
            .sum::<u64>()
    );
    let first = keys::word(0);
    let found: (&'static str, u32) = WORDS.get_key_value(&first).unwrap();
    assert_eq!(found, (first.as_str(), keys::word_value(0)));
    assert!(WORDS.contains_key(&first));
    for (word, value) in WORDS.iter().take(1000) {
        assert_eq!(WORDS.get(word), Some(value));
    }
    assert_eq!(WORDS, WORDS);

    assert_eq!(NUMBERS.check(), Ok(()));
    assert_eq!(NUMBERS.get(&keys::number(7)), Some(keys::number(7)));
    assert!(NUMBERS.is_subset(&NUMBERS) && NUMBERS.is_superset(&NUMBERS));
    assert!(!NUMBERS.is_disjoint(&NUMBERS));
    assert_eq!(NUMBERS.difference(&NUMBERS).count(), 0);
    assert_eq!(NUMBERS.intersection(&NUMBERS).count(), keys::NUMBERS);
    assert_eq!(NUMBERS.union(&NUMBERS).count(), keys::NUMBERS);
    assert_eq!(NUMBERS.symmetric_difference(&NUMBERS).count(), 0);

    assert_eq!(LEVELS.check(), Ok(()));
    assert_eq!(LEVELS.keys().collect::<Vec<_>>(), keys::LEVELS);
    assert_eq!(LEVELS.values().collect::<Vec<_>>(), [0, 1, 2, 3]);
    for (i, level) in keys::LEVELS.into_iter().enumerate() {
        assert_eq!(LEVELS.get(level), Some(i as u8));
        assert_eq!(LEVELS.get_index_of(level), Some(i));
        assert_eq!(LEVELS.get_index(i), Some((level, i as u8)));
    }
    assert_eq!(LEVELS.first(), Some(("trace", 0)));
    assert_eq!(LEVELS.last(), Some(("warn", 3)));
    assert_eq!(LEVELS.get("error"), None);

    assert_eq!(STEPS.check(), Ok(()));
    assert_eq!(STEPS.iter().collect::<Vec<_>>(), keys::STEPS);
    assert_eq!(STEPS.get_index_of("test"), Some(2));
    assert_eq!((STEPS.first(), STEPS.last()), (Some("fetch"), Some("test")));
    assert!(STEPS.contains("build") && !STEPS.contains("deploy"));
}

/// The million-word blob read from its file at run time, as a program that
/// ships its data beside itself reads it; then altered and truncated.
fn at_run_time() {
    let path = concat!(env!("OUT_DIR"), "/words.zelk");
    let bytes = std::fs::read(path).expect("reading words.zelk");
    let started = std::time::Instant::now();
    let words = zelk::blob::Map::<&str, u32, Vec<u8>>::from_bytes(bytes.clone())
        .expect("the blob is checked");
    let checked = started.elapsed();
    for i in 0..keys::WORDS {
        assert_eq!(
            words.get(&keys::word(i)),
            Some(keys::word_value(i)),
            "word {i}"
        );
    }
    assert_eq!(words, WORDS);

    // A byte of the first slot's key changed: the key no longer hashes to
    // its slot.
    let (start, _) = words
        .iter()
        .next()
        .map(|(word, _)| {
            let at = bytes
                .windows(word.len())
                .rposition(|w| w == word.as_bytes())
                .expect("the key's bytes");
            (at, word.len())
        })
        .unwrap();
    let mut altered = bytes.clone();
    altered[start] ^= 0x20;
    let altered = zelk::blob::Map::<&str, u32, Vec<u8>>::from_bytes(altered).unwrap_err();
    assert_eq!(altered.kind(), zelk::blob::ErrorKind::Misplaced);
    let truncated =
        zelk::blob::Map::<&str, u32, &[u8]>::from_bytes(&bytes[..bytes.len() - 3]).unwrap_err();
    assert_eq!(truncated.kind(), zelk::blob::ErrorKind::Truncated);
    println!(
        "read {} words from {path} at run time, checked in {checked:?} (a debug build), every key found",
        words.len()
    );
    println!("an altered blob is refused: {altered}");
    println!("a truncated blob is refused: {truncated}");
}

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

    read_api();
    at_run_time();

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
