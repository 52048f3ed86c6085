//! Writes the benchmark tables: for 1,000 and 100,000 distinct string keys,
//! a `zelk::zelk_map!` call, a `match` over the same keys, and the key and
//! miss lists that the benchmark uses to build std's maps and its queries.

use std::collections::{BTreeMap, HashSet};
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
        write_match(&mut out, &keys);
        writeln!(out, "}}").unwrap();
    }
    let path = PathBuf::from(std::env::var_os("OUT_DIR").unwrap()).join("tables.rs");
    std::fs::write(path, out).unwrap();
}

/// `by_match`: a `match` on the keys, giving the key's position. rustc runs
/// out of memory (more than 20 GB) on one flat `match` of 100,000 string
/// arms, so above 1,000 keys the match is split the way one would write it
/// by hand: a `match` on the length and the first byte that calls one small
/// `match` function per group.
fn write_match(out: &mut String, keys: &[String]) {
    let arms = |out: &mut String, members: &[usize]| {
        for &i in members {
            writeln!(out, "{:?} => Some({i}),", keys[i]).unwrap();
        }
        out.push_str("_ => None,\n");
    };
    if keys.len() <= 1_000 {
        let all: Vec<usize> = (0..keys.len()).collect();
        out.push_str("#[inline(never)]\npub fn by_match(key: &str) -> Option<u32> {\nmatch key {\n");
        arms(out, &all);
        out.push_str("}\n}\n");
        return;
    }
    let mut groups: BTreeMap<(usize, u8), Vec<usize>> = BTreeMap::new();
    for (i, k) in keys.iter().enumerate() {
        groups.entry((k.len(), k.as_bytes()[0])).or_default().push(i);
    }
    for (g, members) in groups.values().enumerate() {
        writeln!(out, "fn group{g}(key: &str) -> Option<u32> {{\nmatch key {{").unwrap();
        arms(out, members);
        out.push_str("}\n}\n");
    }
    out.push_str("#[inline(never)]\npub fn by_match(key: &str) -> Option<u32> {\n");
    out.push_str("match (key.len(), key.as_bytes().first()) {\n");
    for (g, (len, first)) in groups.keys().enumerate() {
        writeln!(out, "({len}, Some({first})) => group{g}(key),").unwrap();
    }
    out.push_str("_ => None,\n}\n}\n");
}
