//! Writes the benchmark tables: for 1,000 and 100,000 distinct string keys,
//! a `zelk::zelk_map!` call, a `match` over the same keys, and the key and
//! miss lists that the benchmark uses to build std's maps and its queries.

use std::collections::HashSet;
use std::fmt::Write as _;
use std::path::PathBuf;

const SIZES: [usize; 2] = [1_000, 100_000];

/// A small deterministic generator, so that every build benchmarks the
/// same keys.
struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 << 13;
        self.0 ^= self.0 >> 7;
        self.0 ^= self.0 << 17;
        self.0
    }

    /// A lower-case word of 3 to 18 characters, the shape of identifiers,
    /// file extensions and header names that tables like these hold.
    fn word(&mut self) -> String {
        let len = 3 + (self.next() % 16) as usize;
        (0..len).map(|_| char::from(b"abcdefghijklmnopqrstuvwxyz_-0123456789"[(self.next() % 38) as usize])).collect()
    }
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let mut out = String::new();
    for n in SIZES {
        let mut rng = Rng(0x9e37_79b9_7f4a_7c15 ^ n as u64);
        let mut seen = HashSet::new();
        let mut keys = Vec::with_capacity(n);
        while keys.len() < n {
            let w = rng.word();
            if seen.insert(w.clone()) {
                keys.push(w);
            }
        }
        let mut misses = Vec::with_capacity(n);
        while misses.len() < n {
            let w = rng.word();
            if !seen.contains(&w) {
                misses.push(w);
            }
        }
        let list = |words: &[String]| words.iter().map(|w| format!("{w:?}")).collect::<Vec<_>>().join(",\n");
        writeln!(out, "pub mod n{n} {{").unwrap();
        writeln!(out, "pub static KEYS: &[&str] = &[\n{}\n];", list(&keys)).unwrap();
        writeln!(out, "pub static MISSES: &[&str] = &[\n{}\n];", list(&misses)).unwrap();
        writeln!(out, "pub static ZELK: zelk::Map<&'static str, u32> = zelk::zelk_map! {{").unwrap();
        for (i, k) in keys.iter().enumerate() {
            writeln!(out, "{k:?} => {i},").unwrap();
        }
        writeln!(out, "}};").unwrap();
        writeln!(out, "#[inline(never)]\npub fn by_match(key: &str) -> Option<u32> {{\nmatch key {{").unwrap();
        for (i, k) in keys.iter().enumerate() {
            writeln!(out, "{k:?} => Some({i}),").unwrap();
        }
        writeln!(out, "_ => None,\n}}\n}}\n}}").unwrap();
    }
    let path = PathBuf::from(std::env::var_os("OUT_DIR").unwrap()).join("tables.rs");
    std::fs::write(path, out).unwrap();
}
