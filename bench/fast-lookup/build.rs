//! Writes the tables of the benchmark (the same keys every build) and
//! compiles gperf's lookup of the 100 keywords.

use std::fmt::Write as _;
use std::path::PathBuf;
use std::process::Command;

struct Lcg(u64);

impl Lcg {
    fn next(&mut self) -> u64 {
        self.0 = self
            .0
            .wrapping_mul(6364136223846793005)
            .wrapping_add(1442695040888963407);
        self.0 >> 16
    }
}

fn strings(rng: &mut Lcg, n: usize, lo: usize, hi: usize) -> Vec<String> {
    const ALPHABET: &[u8] = b"abcdefghijklmnopqrstuvwxyz0123456789_";
    let mut seen = std::collections::BTreeSet::new();
    while seen.len() < n {
        let len = lo + (rng.next() as usize) % (hi - lo + 1);
        let s: String = (0..len)
            .map(|_| ALPHABET[(rng.next() as usize) % ALPHABET.len()] as char)
            .collect();
        seen.insert(s);
    }
    seen.into_iter().collect()
}

/// `F_<NAME>` (zelk::fast), `S_<NAME>` (zelk) and `K_<NAME>` (the keys).
fn tables(out: &mut String, name: &str, ty: &str, keys: &[String]) {
    let body: String = keys
        .iter()
        .enumerate()
        .map(|(i, k)| format!("{k} => {i}u32, "))
        .collect();
    writeln!(
        out,
        "pub static F_{name}: zelk::fast::Map<{ty}, u32> = zelk::fast::zelk_map! {{ {body} }};"
    )
    .unwrap();
    writeln!(
        out,
        "pub static S_{name}: zelk::Map<{ty}, u32> = zelk::zelk_map! {{ {body} }};"
    )
    .unwrap();
    writeln!(out, "pub const K_{name}: &[{ty}] = &[{}];", keys.join(", ")).unwrap();
}

fn main() {
    let out_dir = PathBuf::from(std::env::var("OUT_DIR").unwrap());
    let keywords: Vec<String> = std::fs::read_to_string("keywords.txt")
        .unwrap()
        .split_whitespace()
        .map(String::from)
        .collect();
    let mut rng = Lcg(26);
    let quoted = |v: Vec<String>| {
        v.into_iter()
            .map(|k| format!("\"{k}\""))
            .collect::<Vec<_>>()
    };
    let mut out = String::new();
    tables(&mut out, "KW", "&str", &quoted(keywords.clone()));
    tables(
        &mut out,
        "S48",
        "&str",
        &quoted(strings(&mut rng, 1000, 4, 8)),
    );
    tables(
        &mut out,
        "S816",
        "&str",
        &quoted(strings(&mut rng, 1000, 8, 16)),
    );
    tables(
        &mut out,
        "BIG",
        "&str",
        &quoted(strings(&mut rng, 100_000, 8, 16)),
    );
    let mut ints = std::collections::BTreeSet::new();
    while ints.len() < 1000 {
        ints.insert(rng.next() as u32);
    }
    tables(
        &mut out,
        "U32",
        "u32",
        &ints.iter().map(|v| format!("{v}u32")).collect::<Vec<_>>(),
    );
    let mut wide = std::collections::BTreeSet::new();
    while wide.len() < 1000 {
        wide.insert(rng.next() << 32 ^ rng.next());
    }
    tables(
        &mut out,
        "U64",
        "u64",
        &wide.iter().map(|v| format!("{v}u64")).collect::<Vec<_>>(),
    );
    std::fs::write(out_dir.join("tables.rs"), out).unwrap();

    let gperf_input = format!(
        "%{{\n#include <stddef.h>\n#include <string.h>\n%}}\n%compare-lengths\n%readonly-tables\n%define lookup-function-name kw_lookup\n%%\n{}\n%%\n",
        keywords.join("\n")
    );
    std::fs::write(out_dir.join("kw.gperf"), gperf_input).unwrap();
    let c = Command::new("gperf")
        .arg(out_dir.join("kw.gperf"))
        .output()
        .expect("running gperf");
    assert!(c.status.success(), "gperf failed");
    std::fs::write(out_dir.join("kw.c"), c.stdout).unwrap();
    cc::Build::new()
        .file(out_dir.join("kw.c"))
        .opt_level(2)
        .compile("kw");
    println!("cargo:rerun-if-changed=keywords.txt");
}
