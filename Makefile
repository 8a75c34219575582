# make run     - install what is missing, build, start the window
# make test    - install what is missing, build with sanitizers, run every test,
#                then check the Debian package (package-check)
# make install - install into PREFIX (default /usr/local; DESTDIR is honoured)
# make deb     - build the Debian package build/deb/lumo-watermark_VERSION_ARCH.deb

PACKAGES := cmake make g++ pkg-config \
	qt6-base-dev qt6-image-formats-plugins qt6-svg-dev qt6-qpa-plugins \
	libgif-dev libimagequant-dev libjpeg62-turbo-dev libtiff-dev zlib1g-dev \
	fonts-dejavu-core fonts-liberation2 fonts-wqy-zenhei \
	xvfb xauth xdotool imagemagick strace \
	dpkg-dev desktop-file-utils appstream man-db file bash-completion \
	libexiv2-dev libimage-exiftool-perl

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
ASAN_DIR := build/asan
DEB_DIR := build/deb
PREFIX ?= /usr/local

.PHONY: run test deps build-release build-asan install deb package-check

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" = 0 ]; then \
			apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
		else \
			echo "Missing packages. Install them with:"; \
			echo "  sudo apt-get install -y$$missing"; \
			exit 1; \
		fi; \
	fi

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=ON -DLUMO_WERROR=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The program keeps Demo.jpg and settings.dat in its working folder.
run: build-release
	mkdir -p $(RELEASE_DIR)/workdir
	cd $(RELEASE_DIR)/workdir && ../app/lumo-watermark

test: build-asan
	cd $(ASAN_DIR) && \
	QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	ctest --output-on-failure -j $(JOBS)
	$(MAKE) package-check

install: build-release
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

deb: build-release
	rm -f $(DEB_DIR)/*.deb
	cd $(RELEASE_DIR) && cpack -G DEB -B $(CURDIR)/$(DEB_DIR)

# Installs the package for real, runs it and removes it again: as root only
# (CI runs as root on a machine of its own).
package-check: deb
	@if [ "$$(id -u)" = 0 ]; then \
		packaging/check-package.sh $(DEB_DIR)/lumo-watermark_*.deb; \
	else \
		echo "package-check: installing the package needs root; not checked"; \
	fi
