# The Debian package that brings each library the build links, so that a
# missing library is reported by what to install instead of by a NOTFOUND
# variable at generate time. scripts/setup installs all of them: a library
# added here goes there in the same commit (and into debian/control's
# Build-Depends when the packaged programs link it).
set(VEXA_DEBIAN_PACKAGES
    X11 libx11-dev
    Xt libxt-dev
    Xext libxext-dev
    Xtst libxtst-dev
    Xft libxft-dev
    Fontconfig libfontconfig-dev
    Xrender libxrender-dev
    Xcursor libxcursor-dev
    Xfixes libxfixes-dev
    Xdamage libxdamage-dev
    Xmu libxmu-dev
    Motif libmotif-dev
    jpeg libjpeg-dev
    png libpng-dev
    png16 libpng-dev
    fontconfig libfontconfig-dev
    freetype libfreetype-dev
    brotlidec libbrotli-dev
    brotlicommon libbrotli-dev
    expat libexpat1-dev
    z zlib1g-dev
    SM libsm-dev
    ICE libice-dev
    uuid uuid-dev
    xcb libxcb1-dev
    Xau libxau-dev
    Xdmcp libxdmcp-dev
    bsd libbsd-dev
    md libmd-dev
    GTest libgtest-dev
    benchmark libbenchmark-dev)

function(vexa_debian_package name out)
    list(FIND VEXA_DEBIAN_PACKAGES ${name} at)
    if(at EQUAL -1)
        message(FATAL_ERROR "cmake/debianpackages.cmake names no Debian package for ${name}")
    endif()
    math(EXPR at "${at} + 1")
    list(GET VEXA_DEBIAN_PACKAGES ${at} package)
    set(${out} ${package} PARENT_SCOPE)
endfunction()

# Stops with the package to install when the variable `found` is false
# (FALSE, NOTFOUND, or a ..._NOTFOUND path). `needed_by` says what needs it.
function(vexa_require name found needed_by)
    if(NOT ${found})
        vexa_debian_package(${name} package)
        message(FATAL_ERROR "${name} was not found; ${needed_by} needs it. "
            "Install the Debian package ${package} (bash scripts/setup installs every package the build needs).")
    endif()
endfunction()

# Says which package would bring `name` when it is missing and the build goes
# on without what needs it.
function(vexa_optional name found left_out)
    if(NOT ${found})
        vexa_debian_package(${name} package)
        message(WARNING "${name} was not found: ${left_out} is left out of the build. "
            "The Debian package ${package} brings it (bash scripts/setup installs it).")
    endif()
endfunction()
