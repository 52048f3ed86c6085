//! Writes the blobs into OUT_DIR: a map of a million words to u32, a set
//! of 100,000 u64, a small map of each value type, and an ordered map and
//! set of a few words.

use std::{env, fs, path::PathBuf};

use zelk_build::blob::{MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder, Value};

#[path = "keys.rs"]
#[allow(dead_code)] // the absent keys are the program's
mod keys;

fn small<V: Value>(out: &PathBuf, name: &str, values: Vec<V>) {
    let map: MapBuilder<&str, V> = ["first", "second", "third"]
        .into_iter()
        .zip(values)
        .collect();
    fs::write(
        out.join(format!("{name}.zelk")),
        map.build().unwrap().as_bytes(),
    )
    .unwrap();
}

fn main() -> Result<(), Box<dyn std::error::Error>> {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=keys.rs");
    let out = PathBuf::from(env::var("OUT_DIR")?);

    let mut words = MapBuilder::with_capacity(keys::WORDS, 12);
    for i in 0..keys::WORDS {
        words.entry(keys::word(i), keys::word_value(i));
    }
    fs::write(out.join("words.zelk"), words.build()?.as_bytes())?;

    let numbers: SetBuilder<u64> = (0..keys::NUMBERS).map(keys::number).collect();
    fs::write(out.join("numbers.zelk"), numbers.build()?.as_bytes())?;

    let levels: OrderedMapBuilder<&str, u8> = keys::LEVELS.into_iter().zip(0..).collect();
    fs::write(out.join("levels.zelk"), levels.build()?.as_bytes())?;
    let steps: OrderedSetBuilder<&str> = keys::STEPS.into_iter().collect();
    fs::write(out.join("steps.zelk"), steps.build()?.as_bytes())?;

    small(&out, "u8", vec![0u8, 1, u8::MAX]);
    small(&out, "u16", vec![0u16, 1, u16::MAX]);
    small(&out, "u32", vec![0u32, 1, u32::MAX]);
    small(&out, "u64", vec![0u64, 1, u64::MAX]);
    small(&out, "u128", vec![0u128, 1, u128::MAX]);
    small(&out, "usize", vec![0usize, 1, usize::MAX]);
    small(&out, "i8", vec![i8::MIN, -1, i8::MAX]);
    small(&out, "i16", vec![i16::MIN, -1, i16::MAX]);
    small(&out, "i32", vec![i32::MIN, -1, i32::MAX]);
    small(&out, "i64", vec![i64::MIN, -1, i64::MAX]);
    small(&out, "i128", vec![i128::MIN, -1, i128::MAX]);
    small(&out, "isize", vec![isize::MIN, -1, isize::MAX]);
    small(&out, "bool", vec![true, false, true]);
    small(&out, "char", vec!['a', 'é', '\u{10ffff}']);
    small(&out, "str", vec!["one", "", "naïve"]);
    small(
        &out,
        "string",
        vec![String::from("1"), String::new(), "x".repeat(300)],
    );
    small(&out, "bytes", vec![&b"\x00"[..], b"", b"\xff\xfe"]);
    small(&out, "byte_vec", vec![vec![1u8], vec![], vec![7; 300]]);
    Ok(())
}
