//! Expands every table under `tables/` with the stand-in host `zelk-expand`,
//! so that the tests can compare its expansion with the one rustc gets from
//! the proc macro. `zelk-expand` is taken from `ZELK_EXPAND` when set (the
//! test script passes the one it has just built), else built here through
//! the project's CMake build. It also writes the tables of
//! `generated_tables.rs` and `generated_blobs.rs` with zelk_build, and
//! those of every key kind.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

use zelk_build::{Hash, Key};

#[path = "generated_blobs.rs"]
mod generated_blobs;
#[path = "generated_keys.rs"]
#[allow(dead_code)]
mod generated_keys;
#[path = "generated_tables.rs"]
mod generated_tables;
#[path = "value_comments.rs"]
#[allow(dead_code)]
mod value_comments;

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let root = manifest_dir.join("../..");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=ZELK_EXPAND");
    let expand = match env::var_os("ZELK_EXPAND") {
        Some(path) => {
            let path = PathBuf::from(path);
            println!("cargo:rerun-if-changed={}", path.display());
            path
        }
        None => build_zelk_expand(&root, &out_dir.join("cmake")),
    };
    println!("cargo:rustc-env=ZELK_EXPAND={}", expand.display());

    generated_tables::write_all(&out_dir.join("generated"));

    let tables = manifest_dir.join("tables");
    println!("cargo:rerun-if-changed={}", tables.display());
    generated_blobs::write_all(&out_dir.join("blobs"), &tables);
    every_kind(&out_dir.join("generated"), &out_dir.join("blobs"));
    let expanded = out_dir.join("expanded");
    fs::create_dir_all(&expanded).expect("creating the directory of expansions");
    let mut names: Vec<PathBuf> = fs::read_dir(&tables)
        .expect("reading tables/")
        .map(|e| e.expect("reading tables/").path())
        .filter(|p| p.extension().is_some_and(|e| e == "rs"))
        .collect();
    names.sort();
    for table in names {
        let output = Command::new(&expand)
            .arg(&table)
            .output()
            .unwrap_or_else(|e| panic!("running {}: {e}", expand.display()));
        if !output.status.success() {
            panic!(
                "zelk-expand failed on {} ({}):\n{}",
                table.display(),
                output.status,
                String::from_utf8_lossy(&output.stderr)
            );
        }
        fs::write(expanded.join(table.file_name().unwrap()), &output.stdout)
            .expect("writing an expansion");
    }
}

/// The tables of every key kind, as source and as blobs, in every shape and
/// under both hashes: those of each row of the key samples, named
/// `sample_{KIND}`, with its keys as this program, compiled by rustc, holds
/// them; and those of each integer kind's edge values, `edges_{KIND}`.
fn every_kind(source: &Path, blobs: &Path) {
    macro_rules! samples {
        ($($kind:ident: $t:ty = [$($key:tt)*], absent [$($absent:tt)*];)*) => {$(
            let keys: &[$t] = &[$($key)*];
            every_shape(source, blobs, concat!("sample_", stringify!($kind)), keys);
        )*};
    }
    generated_keys::with_key_samples!(samples);
    macro_rules! integers {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
            let keys = generated_keys::integer_edges(<$t>::MIN, <$t>::MAX);
            every_shape(source, blobs, concat!("edges_", stringify!($kind)), &keys);
        )*};
    }
    zelk_sys::with_integer_kinds!(integers);
}

/// The tables of the keys as source and as blobs, in every shape, under
/// both hashes: those of the fast hash named `fast_{name}`.
fn every_shape<K: Key + Clone>(source: &Path, blobs: &Path, name: &str, keys: &[K]) {
    for (hash, prefix) in [(Hash::Sip, ""), (Hash::Fast, "fast_")] {
        let name = format!("{prefix}{name}");
        generated_tables::every_shape(source, &name, keys, hash);
        generated_blobs::every_shape(blobs, &name, keys, hash);
    }
}

fn build_zelk_expand(root: &Path, build_dir: &Path) -> PathBuf {
    println!(
        "cargo:rerun-if-changed={}",
        root.join("CMakeLists.txt").display()
    );
    for dir in [
        "zelk_sys/cpp/shared",
        "zelk_sys/cpp/generator",
        "zelk_sys/cpp/macros",
        "host",
    ] {
        for part in ["CMakeLists.txt", "include", "src", "zelk_expand.cpp"] {
            let path = root.join(dir).join(part);
            if path.exists() {
                println!("cargo:rerun-if-changed={}", path.display());
            }
        }
    }
    let mut configure = Command::new("cmake");
    configure.arg("-S").arg(root).arg("-B").arg(build_dir);
    if Command::new("ninja")
        .arg("--version")
        .output()
        .is_ok_and(|o| o.status.success())
    {
        configure.args(["-G", "Ninja"]);
    }
    configure.args([
        "-DCMAKE_BUILD_TYPE=Release",
        "-DZELK_BUILD_TESTS=OFF",
        "-DZELK_BUILD_BENCH=OFF",
        "-DZELK_BUILD_TOOLS=ON",
    ]);
    run(&mut configure, "configuring zelk-expand");
    let mut build = Command::new("cmake");
    build
        .arg("--build")
        .arg(build_dir)
        .args(["--target", "zelk-expand"]);
    if let Ok(jobs) = env::var("NUM_JOBS") {
        build.args(["--parallel", &jobs]);
    }
    run(&mut build, "building zelk-expand");
    build_dir.join("host").join("zelk-expand")
}

fn run(cmd: &mut Command, what: &str) {
    cmd.stdout(std::io::stderr());
    let status = cmd.status().unwrap_or_else(|e| {
        panic!(
            "{what}: could not start CMake ({e}); building zelk needs CMake and a C++20 compiler"
        )
    });
    assert!(status.success(), "{what} failed ({status})");
}
