//! Writes the benchmark tables: for each key kind (`u32`, `u64` and strings
//! of three length ranges) and each size (1,000, 10,000 and 100,000 distinct
//! keys), a `zelk::zelk_map!` call, the key and miss lists that the benchmark
//! uses to build std's containers and its queries, for 1,000 keys a
//! `match` over the same keys, and the same table as a blob of
//! `zelk_build::blob`, read by `zelk::blob::Map`.

use std::collections::HashSet;
use std::fmt::Write as _;
use std::path::{Path, PathBuf};

const SIZES: [usize; 3] = [1_000, 10_000, 100_000];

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

    /// A word of `min..=max` characters drawn from lower-case letters,
    /// digits, `_` and `-`: the shape of identifiers, file extensions and
    /// header names that tables like these hold.
    fn word(&mut self, min: usize, max: usize) -> String {
        let len = min + (self.next() % (max - min + 1) as u64) as usize;
        (0..len)
            .map(|_| {
                char::from(b"abcdefghijklmnopqrstuvwxyz_-0123456789"[(self.next() % 38) as usize])
            })
            .collect()
    }
}

/// One key kind of the benchmark: its module name, its Rust type, and how
/// a random key is drawn and written as a literal.
struct Kind {
    name: &'static str,
    ty: &'static str,
    draw: fn(&mut Rng) -> String,
}

const KINDS: [Kind; 5] = [
    Kind {
        name: "u32",
        ty: "u32",
        draw: |r| format!("{}u32", r.next() as u32),
    },
    Kind {
        name: "u64",
        ty: "u64",
        draw: |r| format!("{}u64", r.next()),
    },
    Kind {
        name: "str_4_8",
        ty: "&'static str",
        draw: |r| format!("{:?}", r.word(4, 8)),
    },
    Kind {
        name: "str_3_18",
        ty: "&'static str",
        draw: |r| format!("{:?}", r.word(3, 18)),
    },
    Kind {
        name: "str_16_32",
        ty: "&'static str",
        draw: |r| format!("{:?}", r.word(16, 32)),
    },
];

/// The blob of the map of `keys` (written as literals of `ty`) to their
/// positions, as `zelk_map!` gets them above.
fn write_blob(path: &Path, ty: &str, keys: &[String]) {
    let bytes = match ty {
        "u32" => keys
            .iter()
            .map(|k| k.trim_end_matches("u32").parse::<u32>().unwrap())
            .zip(0u32..)
            .collect::<zelk_build::blob::MapBuilder<u32, u32>>()
            .build(),
        "u64" => keys
            .iter()
            .map(|k| k.trim_end_matches("u64").parse::<u64>().unwrap())
            .zip(0u32..)
            .collect::<zelk_build::blob::MapBuilder<u64, u32>>()
            .build(),
        // The words need no escapes: the literal is the word in quotes.
        _ => keys
            .iter()
            .map(|k| &k[1..k.len() - 1])
            .zip(0u32..)
            .collect::<zelk_build::blob::MapBuilder<&str, u32>>()
            .build(),
    };
    std::fs::write(path, bytes.unwrap().as_bytes()).unwrap();
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let out_dir = PathBuf::from(std::env::var_os("OUT_DIR").unwrap());
    let mut out = String::new();
    for (k, kind) in KINDS.iter().enumerate() {
        writeln!(out, "pub mod {} {{", kind.name).unwrap();
        writeln!(out, "pub type Key = {};", kind.ty).unwrap();
        for n in SIZES {
            let mut rng = Rng(0x9e37_79b9_7f4a_7c15 ^ (n as u64) ^ ((k as u64) << 40));
            let mut seen = HashSet::new();
            let mut keys = Vec::with_capacity(n);
            while keys.len() < n {
                let w = (kind.draw)(&mut rng);
                if seen.insert(w.clone()) {
                    keys.push(w);
                }
            }
            let mut misses = Vec::with_capacity(n);
            while misses.len() < n {
                let w = (kind.draw)(&mut rng);
                if !seen.contains(&w) {
                    misses.push(w);
                }
            }
            writeln!(out, "pub mod n{n} {{\nuse super::Key;").unwrap();
            writeln!(out, "pub static KEYS: &[Key] = &[{}];", keys.join(",")).unwrap();
            writeln!(out, "pub static MISSES: &[Key] = &[{}];", misses.join(",")).unwrap();
            writeln!(
                out,
                "pub static ZELK: zelk::Map<Key, u32> = zelk::zelk_map! {{"
            )
            .unwrap();
            for (i, key) in keys.iter().enumerate() {
                writeln!(out, "{key} => {i},").unwrap();
            }
            writeln!(out, "}};").unwrap();
            let blob = out_dir.join(format!("{}_{n}.zelk", kind.name));
            write_blob(&blob, kind.ty, &keys);
            writeln!(
                out,
                "pub static BLOB: zelk::blob::Map<Key, u32> = zelk::blob::Map::new(include_bytes!({:?}));",
                blob.display().to_string()
            )
            .unwrap();
            // rustc needs more than 20 GB for one flat `match` of 100,000
            // string arms; the 1,000-key `match` shows what a hand-written
            // lookup costs.
            if n == 1_000 {
                writeln!(
                    out,
                    "pub const BY_MATCH: Option<fn(&Key) -> Option<u32>> = Some(by_match);"
                )
                .unwrap();
                writeln!(
                    out,
                    "#[inline(never)]\nfn by_match(key: &Key) -> Option<u32> {{\nmatch *key {{"
                )
                .unwrap();
                for (i, key) in keys.iter().enumerate() {
                    writeln!(out, "{key} => Some({i}),").unwrap();
                }
                out.push_str("_ => None,\n}\n}\n");
            } else {
                writeln!(
                    out,
                    "pub const BY_MATCH: Option<fn(&Key) -> Option<u32>> = None;"
                )
                .unwrap();
            }
            writeln!(out, "}}").unwrap();
        }
        writeln!(out, "}}").unwrap();
    }
    let path = out_dir.join("tables.rs");
    std::fs::write(path, out).unwrap();
}
