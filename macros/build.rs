//! Builds the C++ libraries behind the macros through the project's own CMake
//! build and links them into this proc-macro crate.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The C++ libraries the macros need, in link order: each depends only on
/// those after it.
const LIBRARIES: [(&str, &str); 3] = [
    ("macros", "zelk_macros"),
    ("generator", "zelk_generator"),
    ("shared", "zelk_shared"),
];

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let root = manifest_dir
        .parent()
        .expect("the crate lives one directory below the project root")
        .to_path_buf();
    let build_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR")).join("cmake");

    watch(&root);
    configure(&root, &build_dir);
    build(&build_dir);

    for (dir, name) in LIBRARIES {
        // A library without sources of its own is header-only: no archive.
        let dir = build_dir.join(dir);
        if dir.join(format!("lib{name}.a")).exists() {
            println!("cargo:rustc-link-search=native={}", dir.display());
            println!("cargo:rustc-link-lib=static={name}");
        }
    }
    println!("cargo:rustc-link-lib={}", cxx_runtime());
}

fn watch(root: &Path) {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed={}", root.join("CMakeLists.txt").display());
    // The stand-in host is configured (not built) along with the libraries.
    println!("cargo:rerun-if-changed={}", root.join("host/CMakeLists.txt").display());
    for (dir, _) in LIBRARIES {
        let lib = root.join(dir);
        println!("cargo:rerun-if-changed={}", lib.join("CMakeLists.txt").display());
        // Directories are watched whole: a new source file counts as a change.
        println!("cargo:rerun-if-changed={}", lib.join("include").display());
        println!("cargo:rerun-if-changed={}", lib.join("src").display());
    }
    for var in ["CXX", "CXXFLAGS", "CMAKE_GENERATOR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
}

fn configure(root: &Path, build_dir: &Path) {
    let mut cmd = Command::new("cmake");
    cmd.arg("-S").arg(root).arg("-B").arg(build_dir);
    if env::var_os("CMAKE_GENERATOR").is_none() && have("ninja") {
        cmd.args(["-G", "Ninja"]);
    }
    cmd.args([
        "-DCMAKE_BUILD_TYPE=Release",
        "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
        "-DZELK_BUILD_TESTS=OFF",
        "-DZELK_BUILD_BENCH=OFF",
        "-DZELK_BUILD_TOOLS=OFF",
        "-DZELK_BUILD_FUZZ=OFF",
        "-DZELK_SANITIZE=OFF",
    ]);
    run(&mut cmd, "configuring the C++ libraries with CMake");
}

fn build(build_dir: &Path) {
    let mut cmd = Command::new("cmake");
    // The macro library's target brings the libraries it depends on.
    cmd.arg("--build").arg(build_dir).args(["--target", LIBRARIES[0].1]);
    if let Ok(jobs) = env::var("NUM_JOBS") {
        cmd.args(["--parallel", &jobs]);
    }
    run(&mut cmd, "building the C++ libraries");
}

fn run(cmd: &mut Command, what: &str) {
    // Cargo reads a build script's standard output for instructions; the
    // tools' chatter belongs on standard error.
    cmd.stdout(std::io::stderr());
    let status = cmd.status().unwrap_or_else(|e| {
        panic!("zelk_macros: {what} failed to start ({e}); building zelk needs CMake and a C++20 compiler")
    });
    if !status.success() {
        panic!("zelk_macros: {what} failed ({status})");
    }
}

fn have(program: &str) -> bool {
    Command::new(program)
        .arg("--version")
        .output()
        .map(|o| o.status.success())
        .unwrap_or(false)
}

/// The C++ standard library the compiler links by default on this target.
fn cxx_runtime() -> &'static str {
    let target = env::var("TARGET").unwrap_or_default();
    if target.contains("apple") || target.contains("freebsd") || target.contains("openbsd") {
        "c++"
    } else {
        "stdc++"
    }
}
